/*
 * Keeps a spin box and a slider on one SANE word. The spin box holds the number itself, while the
 * slider counts steps of m_step from the range's minimum. Both send through write, and the refresh
 * that follows sets them from the device's value with their signals blocked. showRange has to run
 * before the value is set, since it fixes the limits and m_step.
 */
#include "NumberControl.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>

#include <climits>
#include <cmath>

namespace twscan {

namespace {

// Slider positions are integers: a range with more steps than this moves in larger steps.
constexpr double kMaxSliderSteps = 1000;

} // namespace

NumberControl::NumberControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_slider(new QSlider(Qt::Horizontal, this)),
      m_spin(new QDoubleSpinBox(this)) {
    // Only a finished entry reaches the device, not every key typed.
    m_spin->setKeyboardTracking(false);
    m_spin->setSuffix(unitSuffix(descriptor().unit));
    addEditor(m_slider, 1);
    addEditor(m_spin);
    connect(m_spin, &QDoubleSpinBox::valueChanged, this, &NumberControl::write);
    // Nothing is sent while the handle is held down; the release handler below sends the final
    // position. Moves by key or wheel go out at once.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (!m_slider->isSliderDown())
            write(m_spin->minimum() + position * m_step);
    });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { write(m_spin->minimum() + m_slider->value() * m_step); });
}

void NumberControl::write(double number) {
    SANE_Word word = numberToWord(descriptor().type, number);
    writeValue(&word, sizeof word);
}

void NumberControl::showRange(const SANE_Option_Descriptor& d) {
    const bool fixed = d.type == SANE_TYPE_FIXED;
    m_spin->setDecimals(fixed ? 2 : 0);
    if (d.constraint_type != SANE_CONSTRAINT_RANGE) {
        m_slider->hide();
        m_spin->setRange(fixed ? -32768 : INT_MIN, fixed ? 32767.99 : INT_MAX);
        return;
    }
    const SANE_Range& r = *d.constraint.range;
    const double min = wordToNumber(descriptor().type, r.min);
    const double max = wordToNumber(descriptor().type, r.max);
    // A quant of 0 means that SANE sets no step for the range.
    const double quant = r.quant > 0 ? wordToNumber(descriptor().type, r.quant) : 0;
    m_spin->setRange(min, max);
    m_spin->setSingleStep(quant > 0 ? quant : 1);
    const double span = max - min;
    // A fixed range of 0 to 215 without quant gets steps of 0.215. An integer range of 0 to 5000
    // with quant 1 would need 5000 steps, so m_step becomes 5 and the slider runs from 0 to 1000.
    m_step = quant > 0 ? quant : (fixed ? span / kMaxSliderSteps : 1);
    if (span / m_step > kMaxSliderSteps)
        m_step = span / kMaxSliderSteps;
    // Equal limits on a fixed option without quant make m_step 0, which must not become a divisor
    // here or in showValue.
    m_slider->setRange(0, m_step > 0 ? static_cast<int>(std::lround(span / m_step)) : 0);
    m_slider->show();
}

void NumberControl::showValue(const SANE_Option_Descriptor& d) {
    const QSignalBlocker blockSpin(m_spin);
    const QSignalBlocker blockSlider(m_slider);
    showRange(d);
    SANE_Word word = 0;
    if (!readValue(&word, sizeof word))
        return;
    m_spin->setValue(wordToNumber(descriptor().type, word));
    // Placed from the spin box's number, which setValue has already rounded and kept in range: 150
    // in a range from 50 with step 5 is position 20.
    if (m_step > 0)
        m_slider->setValue(static_cast<int>(std::lround((m_spin->value() - m_spin->minimum()) / m_step)));
}

void NumberControl::setEditable(bool editable) {
    m_spin->setReadOnly(!editable);
    m_slider->setEnabled(editable);
}

} // namespace twscan
