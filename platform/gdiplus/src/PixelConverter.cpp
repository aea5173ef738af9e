/*
 * Converts pixel rows by one of three routes chosen in `convert`. Indexed targets get their
 * indices copied or repacked without a look at the palette, equal formats are copied as bytes, and
 * the rest pass through straight BGRA, written directly into a 32bppARGB target or into a
 * temporary row that is then packed or premultiplied. Callers must ask `canConvert` first, as
 * `convert` checks nothing and treats an unlisted target as premultiplied.
 */
#include "PixelConverter.h"

#include <algorithm>
#include <cstring>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

constexpr ARGB kOpaqueBlack = 0xFF000000;

// Adding 127 rounds to nearest: colour 100 at alpha 130 gives 13127 / 255 = 51, where plain
// division would give 50.
BYTE premultiply(BYTE c, BYTE a) {
    return static_cast<BYTE>((c * a + 127) / 255);
}

BYTE unpremultiply(BYTE c, BYTE a) {
    // A fully transparent pixel has no colour to recover, and the division below would be by zero.
    if (a == 0)
        return 0;
    // Colour 51 at alpha 130 gives back (13005 + 65) / 130 = 100. A colour byte larger than its
    // alpha would pass 255, so the result is capped.
    return static_cast<BYTE>(std::min(255, (c * 255 + a / 2) / a));
}

void putArgb(BYTE* out, ARGB c) {
    out[0] = static_cast<BYTE>(c);
    out[1] = static_cast<BYTE>(c >> 8);
    out[2] = static_cast<BYTE>(c >> 16);
    out[3] = static_cast<BYTE>(c >> 24);
}

} // namespace

PixelConverter::PixelConverter(PixelFormat from, const std::vector<ARGB>& palette) : from_(from) {
    lut_.fill(kOpaqueBlack);
    // The limit keeps a palette of more than 256 entries from running past the table; a byte index
    // could not reach the extra ones anyway.
    std::copy_n(palette.begin(), std::min<std::size_t>(palette.size(), lut_.size()), lut_.begin());
}

bool PixelConverter::storable(PixelFormat format) {
    switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
        return true;
    default:
        return false;
    }
}

bool PixelConverter::canConvert(PixelFormat from, PixelFormat to) {
    if (!storable(from) || !storable(to))
        return false;
    // Colours are never matched to a palette, so an indexed target needs an indexed source, and
    // 1bpp cannot take 8bpp indices.
    if (to == PixelFormat1bppIndexed)
        return from == PixelFormat1bppIndexed;
    if (to == PixelFormat8bppIndexed)
        return IsIndexedPixelFormat(from);
    return true;
}

void PixelConverter::toBgra(const BYTE* source, UINT x, UINT width, BYTE* bgra) const {
    switch (from_) {
    case PixelFormat1bppIndexed:
        for (UINT i = 0; i < width; ++i) {
            const UINT bit = x + i;
            // The leftmost pixel is the high bit: pixel 10 is bit 5 of byte 1.
            putArgb(bgra + 4 * i, lut_[(source[bit >> 3] >> (7 - (bit & 7))) & 1]);
        }
        return;
    case PixelFormat8bppIndexed:
        for (UINT i = 0; i < width; ++i)
            putArgb(bgra + 4 * i, lut_[source[x + i]]);
        return;
    case PixelFormat24bppRGB:
        source += 3 * x;
        for (UINT i = 0; i < width; ++i) {
            bgra[4 * i] = source[3 * i];
            bgra[4 * i + 1] = source[3 * i + 1];
            bgra[4 * i + 2] = source[3 * i + 2];
            bgra[4 * i + 3] = 255;
        }
        return;
    case PixelFormat32bppRGB:
        source += 4 * x;
        for (UINT i = 0; i < width; ++i) {
            // The fourth byte of 32bppRGB carries no alpha, so it is replaced by 255 rather than
            // copied.
            std::memcpy(bgra + 4 * i, source + 4 * i, 3);
            bgra[4 * i + 3] = 255;
        }
        return;
    case PixelFormat32bppARGB:
        std::memcpy(bgra, source + 4 * x, std::size_t{width} * 4);
        return;
    case PixelFormat32bppPARGB:
        source += 4 * x;
        for (UINT i = 0; i < width; ++i) {
            const BYTE a = source[4 * i + 3];
            for (int c = 0; c < 3; ++c)
                bgra[4 * i + c] = unpremultiply(source[4 * i + c], a);
            bgra[4 * i + 3] = a;
        }
        return;
    default:
        std::memset(bgra, 0, std::size_t{width} * 4);
        return;
    }
}

void PixelConverter::copyIndices(const BYTE* source, UINT x, UINT width, PixelFormat to, BYTE* target) const {
    if (to == PixelFormat8bppIndexed && from_ == PixelFormat1bppIndexed) {
        for (UINT i = 0; i < width; ++i) {
            const UINT bit = x + i;
            // The bit becomes index 0 or 1, so the result still needs the source's palette.
            target[i] = (source[bit >> 3] >> (7 - (bit & 7))) & 1;
        }
    } else if (to == PixelFormat8bppIndexed) {
        std::memcpy(target, source + x, width);
    } else {
        // The loop only sets bits, so the row is cleared first, rounded up to whole bytes: 10
        // pixels clear 2. Repacking bit by bit lets `x` start in the middle of a byte.
        std::memset(target, 0, (width + 7) / 8);
        for (UINT i = 0; i < width; ++i) {
            const UINT bit = x + i;
            if ((source[bit >> 3] >> (7 - (bit & 7))) & 1)
                target[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
        }
    }
}

void PixelConverter::convert(const BYTE* source, UINT x, UINT width, PixelFormat to, BYTE* target) const {
    if (IsIndexedPixelFormat(to)) {
        copyIndices(source, x, width, to, target);
        return;
    }
    // 32bppRGB is left out so that its fourth byte gets set to 255 below. Copying premultiplied
    // rows as they are also avoids the rounding loss of a trip through straight alpha.
    if (to == from_ && to != PixelFormat32bppRGB) {
        const std::size_t bytesPerPixel = GetPixelFormatSize(to) / 8;
        std::memcpy(target, source + x * bytesPerPixel, width * bytesPerPixel);
        return;
    }
    if (to == PixelFormat32bppARGB) {
        toBgra(source, x, width, target);
        return;
    }
    std::vector<BYTE> bgra(std::size_t{width} * 4);
    toBgra(source, x, width, bgra.data());
    for (UINT i = 0; i < width; ++i) {
        const BYTE* p = &bgra[4 * i];
        switch (to) {
        case PixelFormat24bppRGB:
            std::memcpy(target + 3 * i, p, 3);
            break;
        case PixelFormat32bppRGB:
            std::memcpy(target + 4 * i, p, 3);
            target[4 * i + 3] = 255;
            break;
        default: // PixelFormat32bppPARGB
            for (int c = 0; c < 3; ++c)
                target[4 * i + c] = premultiply(p[c], p[3]);
            target[4 * i + 3] = p[3];
            break;
        }
    }
}

} // namespace orl::gdiplus
