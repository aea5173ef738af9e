/*
 * Looks options up by name and converts their values, on top of the options() and value() that a
 * subclass supplies. An option that is unknown, inactive, of the wrong type or unreadable gives
 * nullopt in number() and text().
 */
#include "OptionReader.h"

#include <cstring>

namespace twscan {

std::optional<SaneOption> OptionReader::option(std::string_view name) const {
    for (const SaneOption& o : options())
        if (name == o.descriptor->name)
            return o;
    return std::nullopt;
}

std::optional<double> OptionReader::number(std::string_view name) const {
    auto o = option(name);
    if (!o || !o->active() || !o->numeric())
        return std::nullopt;
    SANE_Word w = 0;
    if (value(o->index, &w) != SANE_STATUS_GOOD)
        return std::nullopt;
    return wordToNumber(o->descriptor->type, w);
}

std::optional<std::string> OptionReader::text(std::string_view name) const {
    auto o = option(name);
    if (!o || !o->active() || o->descriptor->type != SANE_TYPE_STRING || o->descriptor->size <= 0)
        return std::nullopt;
    std::string text(static_cast<size_t>(o->descriptor->size), '\0');
    if (value(o->index, text.data()) != SANE_STATUS_GOOD)
        return std::nullopt;
    // Cuts at the first null: "Gray" in an option of size 8 gives 4 characters. Without a null the
    // full size is kept.
    text.resize(strnlen(text.data(), text.size()));
    return text;
}

} // namespace twscan
