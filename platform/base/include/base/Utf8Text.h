// UTF-8, the text of the operating system: written from the layers' UTF-16 text, and checked where
// it arrives from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orl {

class Utf8Text {
public:
    // One code point; an unpaired surrogate becomes U+FFFD, as Win32 substitutes it.
    static void Append(std::string& out, char32_t codePoint);
    // The UTF-8 of well-formed UTF-16; nothing when a surrogate is unpaired.
    static std::optional<std::string> FromUtf16(std::u16string_view text);
    // Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or values
    // beyond Unicode.
    static bool IsValid(std::string_view text);
    // The UTF-16 of well-formed UTF-8 (as IsValid); nothing otherwise.
    static std::optional<std::u16string> ToUtf16(std::string_view text);
};

} // namespace orl
