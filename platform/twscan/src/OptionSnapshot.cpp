/*
 * Keeps the raw bytes of a device's readable, settable options and writes back those that have
 * changed since. Values are kept by option index, so a snapshot belongs to the device it was read
 * from.
 */
#include "OptionSnapshot.h"

namespace twscan {

namespace {

bool readable(const SaneOption& o) {
    const auto& d = *o.descriptor;
    return o.settable() && (d.cap & SANE_CAP_SOFT_DETECT) && d.size > 0 && d.type != SANE_TYPE_BUTTON &&
           d.type != SANE_TYPE_GROUP;
}

} // namespace

OptionSnapshot::OptionSnapshot(const SaneDevice& device) {
    for (const SaneOption& o : device.options()) {
        if (!readable(o))
            continue;
        Value v{o.index, std::vector<unsigned char>(static_cast<size_t>(o.descriptor->size))};
        // An option that cannot be read is left out, and restore() then leaves it alone.
        if (device.value(o.index, v.bytes.data()) == SANE_STATUS_GOOD)
            m_values.push_back(std::move(v));
    }
}

void OptionSnapshot::restore(SaneDevice& device) const {
    // An option that depends on a later one becomes settable again once that one is back: a second
    // pass sets it.
    for (int pass = 0; pass < 2; ++pass)
        for (const Value& v : m_values)
            restoreValue(device, v);
}

void OptionSnapshot::restoreValue(SaneDevice& device, const Value& v) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(device.handle(), v.index);
    // The descriptor is fetched anew because setting an earlier option may have changed it. An
    // option that is inactive in the first pass gets another chance in the second.
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap) ||
        d->size != static_cast<SANE_Int>(v.bytes.size()))
        return;
    std::vector<unsigned char> now(v.bytes.size());
    // Spares the device a set that changes nothing, so the second pass touches only what still
    // differs.
    if (device.value(v.index, now.data()) == SANE_STATUS_GOOD && now == v.bytes)
        return;
    // A copy, because SANE may write the value it really set back into the buffer, and the second
    // pass needs the saved one.
    std::vector<unsigned char> value = v.bytes;
    device.setValue(v.index, value.data(), nullptr);
}

} // namespace twscan
