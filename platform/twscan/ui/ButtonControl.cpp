/*
 * Turns a click into a write without data, which OptionControl passes on as a press.
 */
#include "ButtonControl.h"

#include "SaneText.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace twscan {

ButtonControl::ButtonControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_button(new QPushButton(saneText(descriptor().title), this)) {
    addEditor(m_button);
    // The stretch takes the spare width, so the button keeps its own.
    row()->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, [this] { writeValue(nullptr, 0); });
}

void ButtonControl::setEditable(bool editable) {
    m_button->setEnabled(editable);
}

} // namespace twscan
