/*
 * Shows the option's value as one line of text made by optionText; no edit is sent from here.
 */
#include "ArrayControl.h"

#include "OptionText.h"

#include <QLineEdit>

namespace twscan {

ArrayControl::ArrayControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_values(new QLineEdit(this)) {
    m_values->setReadOnly(true);
    addEditor(m_values, 1);
}

void ArrayControl::showValue(const SANE_Option_Descriptor&) {
    const auto text = optionText(device(), {index(), &descriptor()});
    m_values->setText(text ? QString::fromStdString(*text) : QString());
    // setText leaves the cursor at the end, which would scroll a long list to its last numbers.
    m_values->setCursorPosition(0);
}

} // namespace twscan
