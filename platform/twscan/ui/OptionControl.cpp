/*
 * Carries values between an editor and its device option. refresh sets the enabled and editable
 * state and has the subclass show the value, usually fetched with readValue; an edit comes back
 * through writeValue, which sets the device, refreshes and emits optionSet. The descriptor is
 * looked up again at each use and compared with m_shape, taken once in the constructor, so a
 * control whose option has changed kind goes inert.
 */
#include "OptionControl.h"

#include "SaneText.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <string>

namespace twscan {

// m_shape is initialized through descriptor(), which uses m_device and m_index, so those two must
// stay declared before it.
OptionControl::OptionControl(RemoteDevice& device, SANE_Int index, QWidget* parent)
    : QWidget(parent), m_device(device), m_index(index), m_shape(shapeOf(descriptor())), m_row(new QHBoxLayout(this)),
      m_reason(new QLabel(this)) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setStyleSheet(QStringLiteral("color: #b00020"));
    m_reason->hide();
    m_row->addWidget(m_reason);
    setObjectName(QString::fromUtf8(descriptor().name));
    setToolTip(saneText(descriptor().desc));
}

// Callers need no null check: absent has empty strings, not null ones, and size 0.
const SANE_Option_Descriptor& OptionControl::descriptor() const {
    // An option the device no longer has shows as inactive until the panel is rebuilt.
    static const SANE_Option_Descriptor absent{"", "", "", SANE_TYPE_GROUP, SANE_UNIT_NONE, 0, SANE_CAP_INACTIVE,
                                               SANE_CONSTRAINT_NONE, {nullptr}};
    const SANE_Option_Descriptor* d = m_device.descriptor(m_index);
    return d ? *d : absent;
}

bool OptionControl::fitsOption() const {
    return shapeOf(descriptor()) == m_shape;
}

void OptionControl::refresh() {
    // showValue reads the member of the constraint union that suits the control's kind, so it must
    // not run on a descriptor of another kind.
    if (!fitsOption()) {
        setEnabled(false);
        return;
    }
    const SANE_Option_Descriptor& d = descriptor();
    setEnabled(SANE_OPTION_IS_ACTIVE(d.cap));
    setEditable(d.cap & SANE_CAP_SOFT_SELECT);
    showValue(d);
}

QString OptionControl::unitSuffix(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return tr(" px");
    case SANE_UNIT_BIT:
        return tr(" bit");
    case SANE_UNIT_MM:
        return tr(" mm");
    case SANE_UNIT_DPI:
        return tr(" dpi");
    case SANE_UNIT_PERCENT:
        return tr(" %");
    case SANE_UNIT_MICROSECOND:
        return tr(" \u00b5s");
    case SANE_UNIT_NONE:
        break;
    }
    return QString();
}

void OptionControl::addEditor(QWidget* editor, int stretch) {
    // The reason label is last in the row when editors are added, so count() - 1 puts an editor
    // before it and after earlier editors.
    m_row->insertWidget(m_row->count() - 1, editor, stretch);
}

bool OptionControl::readValue(void* data, std::size_t size) const {
    const SANE_Option_Descriptor& d = descriptor();
    // value() is not told the size of data, so the size comparison must come before the call to
    // keep the value within the buffer.
    return fitsOption() && d.size >= 0 && static_cast<std::size_t>(d.size) == size && SANE_OPTION_IS_ACTIVE(d.cap) &&
           (d.cap & SANE_CAP_SOFT_DETECT) && m_device.value(m_index, data) == SANE_STATUS_GOOD;
}

// refresh leaves the reason alone, so it stays visible until a later write succeeds.
void OptionControl::showRefusal(const QString& reason) {
    m_reason->setText(reason);
    m_reason->show();
    refresh();
}

void OptionControl::writeValue(const void* data, std::size_t size) {
    const SANE_Int declared = descriptor().size;
    if (data && (!fitsOption() || declared < 0 || static_cast<std::size_t>(declared) != size)) {
        showRefusal(saneText("Invalid argument"));
        return;
    }
    const RemoteDevice::SetResult set = m_device.setValue(m_index, data, data ? size : 0);
    const SANE_Int info = set.info;
    if (set.status != SANE_STATUS_GOOD) {
        showRefusal(saneText(set.statusText.c_str()));
        return;
    }
    m_reason->hide();
    // The device may have rounded the value (SANE_INFO_INEXACT): show what it took.
    refresh();
    // Emitted last, once the editor shows the accepted value: a listener may rebuild the panel and
    // so retire this control.
    emit optionSet(m_index, info);
}

void OptionControl::writeText(const QString& text) {
    const SANE_Option_Descriptor& d = descriptor();
    const QByteArray bytes = text.toUtf8();
    std::string buffer(static_cast<size_t>(d.size > 0 ? d.size : 0), '\0');
    // The >= keeps a byte for the ending null: an option of size 8 takes at most 7 bytes of UTF-8,
    // which may be fewer than 7 characters.
    if (static_cast<size_t>(bytes.size()) >= buffer.size())
        return;
    std::memcpy(buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    writeValue(buffer.data(), buffer.size());
}

} // namespace twscan
