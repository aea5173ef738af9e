/*
 * Converts between UTF-8 and UTF-16 one code point at a time. IsValid and ToUtf16 step through the
 * text with the same decoder, so they accept the same input. FromUtf16 joins surrogate pairs
 * itself and leaves the encoding to Append. Both converters give nothing at the first malformed
 * unit, not a partial result; empty text converts to empty text.
 */
#include "base/Utf8Text.h"

namespace orl {

namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that starts at text[i], advancing i past it; nothing when the bytes there are not
// well-formed UTF-8.
std::optional<char32_t> decodeNext(std::string_view text, std::size_t& i) {
    // The caller keeps `i` inside the text; it moves only on success.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    char32_t codePoint;
    // The leading one bits of the first byte give the length; a stray continuation byte (10xxxxxx)
    // matches no branch.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() - i <= static_cast<std::size_t>(extra))
        return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    // The smallest code point each length may carry, indexed by `extra`: C0 80 decodes to 0, below
    // 0x80, so it is overlong. F4 90 80 80 gives 0x110000, past the last code point.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[extra] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return codePoint;
}

} // namespace

void Utf8Text::Append(std::string& out, char32_t codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC becomes E2 82 AC: four bits, then six, then six.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::optional<std::string> Utf8Text::FromUtf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        if (isHighSurrogate(codePoint)) {
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
                return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The increment consumes the low half, which the next pass would otherwise
            // refuse as unpaired.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (isLowSurrogate(codePoint)) {
            return std::nullopt;
        }
        Append(out, codePoint);
    }
    return out;
}

bool Utf8Text::IsValid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!decodeNext(text, i))
            return false;
    }
    return true;
}

std::optional<std::u16string> Utf8Text::ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto codePoint = decodeNext(text, i);
        if (!codePoint)
            return std::nullopt;
        if (*codePoint < 0x10000) {
            out += static_cast<char16_t>(*codePoint);
        } else {
            // The reverse of the joining in FromUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((*codePoint - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((*codePoint - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace orl
