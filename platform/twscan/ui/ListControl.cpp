/*
 * Fills a combo box from the option's constraint, keeping the device's raw word or text as item
 * data beside the label shown. A choice goes back through write, which sends that data and not the
 * label. Refilling runs with the box's signals blocked, so showing a value writes nothing.
 */
#include "ListControl.h"

#include "SaneText.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <string>

namespace twscan {

ListControl::ListControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : OptionControl(device, index, parent), m_box(new QComboBox(this)) {
    // Long entries must not widen the dialog past the screen.
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_box->setMinimumContentsLength(24);
    addEditor(m_box, 1);
    connect(m_box, &QComboBox::currentIndexChanged, this, &ListControl::write);
}

void ListControl::showValue(const SANE_Option_Descriptor& d) {
    // Clearing and filling the box moves its current index; unblocked, that would call write and
    // set the option to a passing entry.
    const QSignalBlocker block(m_box);
    m_box->clear();
    if (d.type == SANE_TYPE_STRING)
        showTexts(d);
    else
        showWords(d);
}

void ListControl::showWords(const SANE_Option_Descriptor& d) {
    const SANE_Word* list = d.constraint.word_list;
    const QString unit = unitSuffix(d.unit);
    // A SANE word list holds its length in word 0: {3, 75, 150, 300} gives the entries 1 to 3.
    for (SANE_Word i = 1; list && i <= list[0]; ++i) {
        const QString number =
            d.type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(list[i])) : QString::number(list[i]);
        m_box->addItem(number + unit, list[i]);
    }
    SANE_Word current = 0;
    // findData gives -1 for a value not in the list, which leaves nothing selected.
    if (readValue(&current, sizeof current))
        m_box->setCurrentIndex(m_box->findData(current));
}

void ListControl::showTexts(const SANE_Option_Descriptor& d) {
    // Entries are shown translated and kept by the device's own text.
    for (const SANE_String_Const* s = d.constraint.string_list; s && *s; ++s)
        m_box->addItem(saneText(*s), QString::fromUtf8(*s));
    // readValue demands the option's exact size; c_str() below then drops whatever follows the
    // first null.
    std::string current(static_cast<size_t>(d.size > 0 ? d.size : 0), '\0');
    if (!current.empty() && readValue(current.data(), current.size()))
        m_box->setCurrentIndex(m_box->findData(QString::fromUtf8(current.c_str())));
}

void ListControl::write(int item) {
    const QVariant data = m_box->itemData(item);
    // Fixed-point entries are kept as raw words, so 1.5 goes back as 98304 without a conversion.
    if (descriptor().type != SANE_TYPE_STRING) {
        SANE_Word word = data.toInt();
        writeValue(&word, sizeof word);
        return;
    }
    writeText(data.toString());
}

void ListControl::setEditable(bool editable) {
    m_box->setEnabled(editable);
}

} // namespace twscan
