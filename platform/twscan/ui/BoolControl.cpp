/*
 * Ties a check box to one SANE_Word: a toggle is written at once, and showValue reads the word
 * back.
 */
#include "BoolControl.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace twscan {

BoolControl::BoolControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_box(new QCheckBox(this)) {
    addEditor(m_box, 1);
    connect(m_box, &QCheckBox::toggled, this, [this](bool on) {
        SANE_Word value = on ? SANE_TRUE : SANE_FALSE;
        writeValue(&value, sizeof value);
    });
}

void BoolControl::showValue(const SANE_Option_Descriptor&) {
    SANE_Word value = SANE_FALSE;
    // Unblocked, setChecked could emit toggled and write the value just read back to the device.
    const QSignalBlocker block(m_box);
    m_box->setChecked(readValue(&value, sizeof value) && value == SANE_TRUE);
}

void BoolControl::setEditable(bool editable) {
    m_box->setEnabled(editable);
}

} // namespace twscan
