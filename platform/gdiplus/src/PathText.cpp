/*
 * Decodes UTF-16 one code point at a time, joining surrogate pairs, and appends each as one to
 * four UTF-8 bytes. An unpaired surrogate ends the work with no result, so a caller never gets
 * half a name.
 */
#include "PathText.h"

namespace orl::gdiplus {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

std::optional<std::string> PathText::toUtf8(const WCHAR* text) {
    if (!text)
        return std::nullopt;
    std::string out;
    for (const WCHAR* p = text; *p; ++p) {
        char32_t c = *p;
        if (isHighSurrogate(*p)) {
            // After a high surrogate at the very end, p[1] is the terminating zero, which fails
            // this test, so nothing past the end is read.
            if (!isLowSurrogate(p[1]))
                return std::nullopt;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (isLowSurrogate(*p)) {
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace orl::gdiplus
