/*
 * Edits a text option in a line edit: showValue fills it from the device, and write sends back
 * what the user typed.
 */
#include "TextControl.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <string>

namespace twscan {

TextControl::TextControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_edit(new QLineEdit(this)) {
    addEditor(m_edit, 1);
    connect(m_edit, &QLineEdit::editingFinished, this, &TextControl::write);
}

void TextControl::showValue(const SANE_Option_Descriptor& d) {
    const QSignalBlocker block(m_edit);
    std::string value(static_cast<size_t>(d.size > 0 ? d.size : 0), '\0');
    // The SANE size counts the terminating zero: a size of 32 gives a limit of 31.
    m_edit->setMaxLength(d.size > 1 ? d.size - 1 : 0);
    m_edit->setText(!value.empty() && readValue(value.data(), value.size()) ? QString::fromUtf8(value.c_str()) : QString());
    m_edit->setModified(false);
}

void TextControl::write() {
    // Leaving an untouched field also ends editing; nothing is sent then.
    if (!m_edit->isModified())
        return;
    writeText(m_edit->text());
}

void TextControl::setEditable(bool editable) {
    m_edit->setReadOnly(!editable);
}

} // namespace twscan
