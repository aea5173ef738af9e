// Every TIFF layout the codec reads row by row or writes, listed once: how the file describes its
// pixels, the bitmap format they stand for and how a row is read. Files in any other layout are read
// through libtiff's RGBA reader.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <cstdint>
#include <vector>

namespace orl::gdiplus {

struct TiffLayout {
    enum class Colour { Grey, Palette, Rgb };
    enum class Rows {
        Stored,  // the file's row bytes are the bitmap's, in `unpack`'s order
        Widened, // `unpack` widens the file's row into the bitmap's row
        Written, // only written; such files are read through libtiff's RGBA reader
    };
    // A file row into a bitmap row. A stored layout's may run in place (source == target).
    using RowUnpack = void (*)(const BYTE* source, std::uint32_t width, BYTE* target);

    Colour colour;
    std::uint16_t samplesPerPixel;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSample; // EXTRASAMPLE_UNSPECIFIED when there is no alpha
    Gdiplus::PixelFormat format;
    Rows rows;
    RowUnpack unpack;
    bool written; // the layout the writer uses for `format`

    // The layout a page is read in row by row; null when libtiff's RGBA reader must read it.
    static const TiffLayout* forReading(std::uint16_t photometric, std::uint16_t samplesPerPixel,
                                        std::uint16_t bitsPerSample);
    // The layout an image is written in: by its format, grey or colour by its palette; 24-bit colour
    // for formats without a layout of their own.
    static const TiffLayout& forWriting(Gdiplus::PixelFormat format,
                                        const std::vector<Gdiplus::ARGB>& palette);
    // The photometric interpretation written: a bilevel grey palette decides which of its ends is 0.
    std::uint16_t photometric(const std::vector<Gdiplus::ARGB>& palette) const;
};

} // namespace orl::gdiplus
