/*
 * Describes an open device to the library as a flat run of fields: the option count, then for
 * every option its descriptor, constraint and current value, and last the scan parameters. Flags
 * go ahead of parts that may be absent, so the reader knows what follows. OptionState reads the
 * same sequence, so both must change together.
 */
#include "OptionReport.h"

#include "OptionState.h"

#include <string>

namespace twscan {

namespace {

// Asking a backend for an inactive or undetectable option is an error in SANE, and buttons and
// groups hold no value.
bool readable(const SANE_Option_Descriptor& d) {
    return SANE_OPTION_IS_ACTIVE(d.cap) && (d.cap & SANE_CAP_SOFT_DETECT) && d.size > 0 &&
           d.size <= static_cast<SANE_Int>(OptionState::kMaxValueBytes) && d.type != SANE_TYPE_BUTTON &&
           d.type != SANE_TYPE_GROUP;
}

void putConstraint(HelperMessage& message, const SANE_Option_Descriptor& d) {
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        message.putInt(d.constraint.range->min).putInt(d.constraint.range->max).putInt(d.constraint.range->quant);
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        // Element 0 is the length: {3, 75, 150, 300} is sent as those four numbers.
        message.putInt(d.constraint.word_list[0]);
        for (SANE_Word i = 1; i <= d.constraint.word_list[0]; ++i)
            message.putInt(d.constraint.word_list[i]);
        break;
    case SANE_CONSTRAINT_STRING_LIST: {
        std::int64_t count = 0;
        while (d.constraint.string_list[count])
            ++count;
        message.putInt(count);
        for (std::int64_t i = 0; i < count; ++i)
            message.putText(d.constraint.string_list[i]);
        break;
    }
    case SANE_CONSTRAINT_NONE:
        break;
    }
}

void putValue(HelperMessage& message, const SaneDevice& device, SANE_Int index, const SANE_Option_Descriptor& d) {
    // An unreadable option gets an empty buffer, which skips the device call and sends the flag 0
    // alone.
    std::string bytes(static_cast<std::size_t>(readable(d) ? d.size : 0), '\0');
    const bool read = !bytes.empty() && device.value(index, bytes.data()) == SANE_STATUS_GOOD;
    message.putInt(read);
    if (read)
        message.putText(bytes);
}

} // namespace

void putOptionReport(HelperMessage& message, SaneDevice& device) {
    SANE_Int count = 0;
    // The count includes option 0 itself, so falling back to 1 reports a device with no options.
    if (device.value(0, &count) != SANE_STATUS_GOOD || count < 1)
        count = 1;
    message.putInt(count);
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(device.handle(), i);
        message.putInt(d != nullptr);
        if (!d)
            continue;
        message.putInt(d->name != nullptr).putText(d->name ? d->name : "");
        message.putText(d->title ? d->title : "").putText(d->desc ? d->desc : "");
        message.putInt(d->type).putInt(d->unit).putInt(d->size).putInt(d->cap).putInt(d->constraint_type);
        putConstraint(message, *d);
        putValue(message, device, i, *d);
    }
    SANE_Parameters p{};
    const bool known = device.parameters(p) == SANE_STATUS_GOOD;
    message.putInt(known).putInt(known ? p.pixels_per_line : 0).putInt(known ? p.lines : 0);
}

} // namespace twscan
