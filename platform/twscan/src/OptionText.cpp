/*
 * Turns one option's value into display text. The function filters out options it cannot read,
 * sizes a buffer from the descriptor, has the OptionReader fill it and formats the result by type.
 */
#include "OptionText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace twscan {

namespace {

std::string numberText(SANE_Value_Type type, SANE_Word word) {
    if (type != SANE_TYPE_FIXED)
        return std::to_string(word);
    char text[32];
    // SANE_UNFIX divides by 65536, so the word 98304 prints as "1.5"; %g drops trailing zeros.
    std::snprintf(text, sizeof text, "%g", SANE_UNFIX(word));
    return text;
}

} // namespace

std::optional<std::string> optionText(const OptionReader& device, const SaneOption& option) {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (!option.active() || !(d.cap & SANE_CAP_SOFT_DETECT) || d.size <= 0)
        return std::nullopt;
    switch (d.type) {
    case SANE_TYPE_STRING: {
        std::string value(static_cast<size_t>(d.size), '\0');
        if (device.value(option.index, value.data()) != SANE_STATUS_GOOD)
            return std::nullopt;
        // Cuts at the first NUL; strnlen keeps the search inside the buffer when the value has no
        // terminator.
        value.resize(strnlen(value.data(), value.size()));
        return value;
    }
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        // The size is in bytes: 8 gives two words, and less than one word gives an empty list and
        // no text.
        std::vector<SANE_Word> words(static_cast<size_t>(d.size) / sizeof(SANE_Word));
        if (words.empty() || device.value(option.index, words.data()) != SANE_STATUS_GOOD)
            return std::nullopt;
        if (d.type == SANE_TYPE_BOOL)
            return std::string(words[0] ? "yes" : "no");
        std::string text;
        for (SANE_Word w : words)
            text += (text.empty() ? "" : ",") + numberText(d.type, w);
        return text;
    }
    default:
        return std::nullopt;
    }
}

} // namespace twscan
