/*
 * Turns arbitrary text into a file name, character by character. Malformed bytes, control
 * characters and both kinds of slash become an underscore, and so does a leading dot or a run of
 * dots. The result is at most kMaxBytes long, and empty for empty text.
 */
#include <document/SafeFileName.h>

#include <cstdint>

namespace orl {

namespace {

constexpr char kStandIn = '_';

// The length of the well-formed UTF-8 character at the start of `text`, 0 when there is none.
std::size_t CharacterLength(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Lead bytes C0 and C1 could only spell characters below 0x80 in two bytes, an overlong form.
    if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2))
        return 0;
    // Keeps the lead byte's payload: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool IsControl(std::string_view character) {
    const auto lead = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    // U+0080 to U+009F, the C1 controls.
    return character.size() == 2 && lead == 0xC2 && static_cast<std::uint8_t>(character[1]) < 0xA0;
}

} // namespace

std::string SafeFileName::From(std::string_view text) {
    std::string safe;
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        // A malformed sequence costs one byte only, so reading resumes at the next byte.
        const std::string_view character = text.substr(0, length ? length : 1);
        text.remove_prefix(character.size());
        if (length == 0 || IsControl(character) || character == "/" || character == "\\") {
            safe += kStandIn;
        } else if (character == "." && (safe.empty() || (!text.empty() && text[0] == '.'))) {
            while (!text.empty() && text[0] == '.')
                text.remove_prefix(1);
            safe += kStandIn;
        } else {
            // A character that no longer fits ends the name, so none is cut in half.
            if (safe.size() + character.size() > kMaxBytes)
                break;
            safe += character;
        }
        if (safe.size() >= kMaxBytes)
            break;
    }
    return safe;
}

} // namespace orl
