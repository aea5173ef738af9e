/*
 * Translates between the way a TIFF page describes its pixels and the bitmap formats, using one
 * constant table searched in both directions. Reading looks up photometric, sample count and
 * depth, and gets a layout whose unpack function turns one file row into one bitmap row. Writing
 * looks up the bitmap format together with what its palette holds, and the layout found then
 * derives the photometric tag from that same palette. A null result on reading sends the page to
 * the RGBA reader, while writing ends in 24-bit colour when nothing fits.
 */
#include "TiffLayout.h"

#include "PaletteTraits.h"

#include <tiffio.h>

#include <cstring>
#include <optional>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Four pixels share a byte, the first in the top bits: 0x1B gives 0, 1, 2, 3. The values are not
// scaled to 0..255, so the bitmap's palette has to give them their colours. Must not run in place,
// since the first write would destroy pixels still to be read.
void widen2(const BYTE* source, std::uint32_t width, BYTE* target) {
    for (std::uint32_t i = 0; i < width; ++i)
        target[i] = (source[i / 4] >> (6 - 2 * (i % 4))) & 3;
}

// The high nibble comes first, so 0xA5 gives 10, then 5. As with widen2, the results are unscaled
// and the rows must not overlap.
void widen4(const BYTE* source, std::uint32_t width, BYTE* target) {
    for (std::uint32_t i = 0; i < width; ++i)
        target[i] = (source[i / 2] >> (4 - 4 * (i % 2))) & 15;
}

void narrow16(const BYTE* source, std::uint32_t width, BYTE* target) {
    for (std::uint32_t i = 0; i < width; ++i) {
        // Copied out bytewise because the row need not be aligned for 16-bit access. libtiff has
        // already put decoded samples in the machine's byte order.
        std::uint16_t v;
        std::memcpy(&v, source + 2 * i, 2);
        // Rounds to the nearest step; 65535 is 255 * 257, so the ends map exactly. 128 gives 256 /
        // 257 = 0, 129 gives 1, and 65535 gives 255.
        target[i] = static_cast<BYTE>((v + 128u) / 257u);
    }
}

void copyBits(const BYTE* source, std::uint32_t width, BYTE* target) {
    // In place there is nothing to do, and memcpy on overlapping memory is undefined. The width is
    // widened before the 7 is added so that the sum cannot wrap; 157 pixels take 164 / 8 = 20
    // bytes.
    if (source != target)
        std::memcpy(target, source, (std::size_t{width} + 7) / 8);
}

void copyBytes(const BYTE* source, std::uint32_t width, BYTE* target) {
    if (source != target)
        std::memcpy(target, source, width);
}

// The file stores red first, the bitmap blue first.
[[gnu::always_inline]] inline void swapRedBlue(const BYTE* source, std::uint32_t width, BYTE* target) {
    // All three samples are read before any is stored, which is what lets a row be swapped in
    // place. The 64-bit index keeps 3 * i from wrapping on very wide rows.
    for (std::size_t i = 0; i < width; ++i) {
        const BYTE red = source[3 * i];
        const BYTE green = source[3 * i + 1];
        const BYTE blue = source[3 * i + 2];
        target[3 * i] = blue;
        target[3 * i + 1] = green;
        target[3 * i + 2] = red;
    }
}

#if defined(__x86_64__)
// Every pixel of a colour page passes here: built for AVX2, the compiler's vector form of the loop
// (taken when the rows do not overlap) keeps up with memory. Chosen at run time rather than by an
// indirect function, whose resolver the sanitizer builds would run before their runtime is up.
[[gnu::target("avx2")]] void bgrFromRgbAvx2(const BYTE* source, std::uint32_t width, BYTE* target) {
    // The forced inlining matters: the loop is compiled as part of this function and so gets its
    // AVX2 target.
    swapRedBlue(source, width, target);
}
#endif

void bgrFromRgb(const BYTE* source, std::uint32_t width, BYTE* target) {
#if defined(__x86_64__)
    // Initialised on the first call only, and safely if several threads decode at once; later rows
    // just test the flag.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        bgrFromRgbAvx2(source, width, target);
        return;
    }
#endif
    swapRedBlue(source, width, target);
}

using Colour = TiffLayout::Colour;
using Rows = TiffLayout::Rows;
constexpr std::uint16_t kNoAlpha = EXTRASAMPLE_UNSPECIFIED;

// Reading skips the Rows::Written entries, whose unpack is null, and writing skips those whose
// last field is false. Within each search no two entries share a key, so their order does not
// matter; a new entry has to keep it that way. Stored entries need an unpack function that works
// in place.
constexpr TiffLayout kLayouts[] = {
    {Colour::Grey, 1, 1, kNoAlpha, PixelFormat1bppIndexed, Rows::Stored, copyBits, true},
    {Colour::Grey, 1, 2, kNoAlpha, PixelFormat8bppIndexed, Rows::Widened, widen2, false},
    {Colour::Grey, 1, 4, kNoAlpha, PixelFormat8bppIndexed, Rows::Widened, widen4, false},
    {Colour::Grey, 1, 8, kNoAlpha, PixelFormat8bppIndexed, Rows::Stored, copyBytes, true},
    {Colour::Grey, 1, 16, kNoAlpha, PixelFormat8bppIndexed, Rows::Widened, narrow16, false},
    {Colour::Palette, 1, 1, kNoAlpha, PixelFormat1bppIndexed, Rows::Stored, copyBits, true},
    {Colour::Palette, 1, 2, kNoAlpha, PixelFormat8bppIndexed, Rows::Widened, widen2, false},
    {Colour::Palette, 1, 4, kNoAlpha, PixelFormat8bppIndexed, Rows::Widened, widen4, false},
    {Colour::Palette, 1, 8, kNoAlpha, PixelFormat8bppIndexed, Rows::Stored, copyBytes, true},
    {Colour::Rgb, 3, 8, kNoAlpha, PixelFormat24bppRGB, Rows::Stored, bgrFromRgb, true},
    {Colour::Rgb, 4, 8, EXTRASAMPLE_UNASSALPHA, PixelFormat32bppARGB, Rows::Written, nullptr, true},
    {Colour::Rgb, 4, 8, EXTRASAMPLE_ASSOCALPHA, PixelFormat32bppPARGB, Rows::Written, nullptr, true},
};

// Both grey polarities give Grey, so a layout does not say which end is black. Anything else, such
// as CMYK, gives an empty value.
std::optional<Colour> colourOf(std::uint16_t photometric) {
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return Colour::Grey;
    case PHOTOMETRIC_PALETTE:
        return Colour::Palette;
    case PHOTOMETRIC_RGB:
        return Colour::Rgb;
    default:
        return std::nullopt;
    }
}

bool isGreyPair(const std::vector<ARGB>& palette) {
    return palette.size() == 2 && PaletteTraits::isGrey(palette[0]) && PaletteTraits::isGrey(palette[1]);
}

// For indexed formats the palette decides: a 1-bit image with one black and one red entry is
// Palette, not Grey. Other formats ignore the palette.
Colour colourOf(PixelFormat format, const std::vector<ARGB>& palette) {
    if (format == PixelFormat1bppIndexed)
        return isGreyPair(palette) ? Colour::Grey : Colour::Palette;
    if (format == PixelFormat8bppIndexed)
        return PaletteTraits::isGreyRamp(palette) ? Colour::Grey : Colour::Palette;
    return Colour::Rgb;
}

} // namespace

const TiffLayout* TiffLayout::forReading(std::uint16_t photometric, std::uint16_t samplesPerPixel,
                                         std::uint16_t bitsPerSample) {
    // An empty optional compares unequal to every layout's colour, so an unsupported photometric
    // falls through to null.
    const auto colour = colourOf(photometric);
    for (const TiffLayout& layout : kLayouts)
        if (layout.rows != Rows::Written && colour == layout.colour &&
            samplesPerPixel == layout.samplesPerPixel && bitsPerSample == layout.bitsPerSample)
            return &layout;
    return nullptr;
}

const TiffLayout& TiffLayout::forWriting(PixelFormat format, const std::vector<ARGB>& palette) {
    const Colour colour = colourOf(format, palette);
    // Relies on the table holding a written 24-bit entry; without one the final dereference would
    // be of null. A 16-bit format, for example, ends here.
    const TiffLayout* fallback = nullptr;
    for (const TiffLayout& layout : kLayouts) {
        if (!layout.written)
            continue;
        if (layout.format == format && layout.colour == colour)
            return layout;
        if (layout.format == PixelFormat24bppRGB)
            fallback = &layout;
    }
    return *fallback;
}

std::uint16_t TiffLayout::photometric(const std::vector<ARGB>& palette) const {
    switch (colour) {
    case Colour::Grey: {
        if (bitsPerSample != 1)
            return PHOTOMETRIC_MINISBLACK;
        // In a grey entry the channels are equal, so the lowest byte stands for its brightness.
        // Black then white gives MINISBLACK; white then black gives MINISWHITE, so the stored bits
        // need no inversion.
        const bool blackFirst = isGreyPair(palette) && (palette[0] & 0xFF) < (palette[1] & 0xFF);
        return blackFirst ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
    }
    case Colour::Palette:
        return PHOTOMETRIC_PALETTE;
    default:
        return PHOTOMETRIC_RGB;
    }
}

} // namespace orl::gdiplus
