/*
 * Turns pixels locked from an imaging-API image into the rows of a record. A lock-format function
 * names the format to lock in, and the matching layout function then gives depth, stride and copy
 * function, for files by the palette too. The chosen copy walks page.m_height rows, reading
 * through SourceRow and writing to page.m_rows, so the record's size and rows must be set up
 * before it runs. Each copy ends a row by zeroing the bytes it did not write.
 */
#include "PixelRows.h"

#include <imagefile/CRasterPageBase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

BYTE Red(Gdiplus::ARGB colour) {
    return static_cast<BYTE>(colour >> 16);
}
BYTE Green(Gdiplus::ARGB colour) {
    return static_cast<BYTE>(colour >> 8);
}
BYTE Blue(Gdiplus::ARGB colour) {
    return static_cast<BYTE>(colour);
}

// The row number is widened before the multiplication, so the offset of a late row in a very large
// image does not overflow INT.
const BYTE* SourceRow(const Gdiplus::BitmapData& source, INT row) {
    return static_cast<const BYTE*>(source.Scan0) + static_cast<std::ptrdiff_t>(row) * source.Stride;
}

// used must not exceed stride: the subtraction is unsigned and would wrap to a huge length. Equal
// values write nothing.
void ZeroFiller(BYTE* row, std::size_t used, INT stride) {
    std::memset(row + used, 0, static_cast<std::size_t>(stride) - used);
}

} // namespace

// Value initialisation supplies the zeros behind a short palette; entries after the 256th are
// dropped, since no 8-bit index reaches them.
PaletteTable MakePaletteTable(const std::vector<Gdiplus::ARGB>& entries) {
    PaletteTable table{};
    std::copy_n(entries.begin(), std::min(entries.size(), table.size()), table.begin());
    return table;
}

// Alpha is ignored. An empty list counts as grey, which is why FileLayout tests for an empty
// palette first.
bool IsGreyPalette(const std::vector<Gdiplus::ARGB>& entries) {
    return std::all_of(entries.begin(), entries.end(), [](Gdiplus::ARGB colour) {
        return Red(colour) == Green(colour) && Green(colour) == Blue(colour);
    });
}

// Blue is not looked at, so a pure blue first entry counts as dark, and so does an empty palette.
bool PaletteStartsLight(const std::vector<Gdiplus::ARGB>& entries) {
    return !entries.empty() && (Red(entries[0]) != 0 || Green(entries[0]) != 0);
}

// Width 5 gives (15 + 3) / 4 * 4 = 16. The sum is done in 64 bits so that a large width reaches
// the range check instead of overflowing.
INT PaddedStride24(INT width) {
    const std::int64_t stride = (3 * static_cast<std::int64_t>(width) + 3) / 4 * 4;
    return stride < 0 || stride > std::numeric_limits<INT>::max() ? -1 : static_cast<INT>(stride);
}

void ZeroRowEnds(CRasterPageBase& page, std::size_t used) {
    for (INT row = 0; row < page.m_height; ++row)
        ZeroFiller(page.m_rows[row], used, page.m_stride);
}

void CopyRows(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable&) {
    // The smaller stride bounds the copy, which keeps it inside both the source's row and the
    // record's.
    const std::size_t used = static_cast<std::size_t>(std::min(source.Stride, page.m_stride));
    for (INT row = 0; row < page.m_height; ++row) {
        std::memcpy(page.m_rows[row], SourceRow(source, row), used);
        ZeroFiller(page.m_rows[row], used, page.m_stride);
    }
}

// Whole bytes are flipped, source padding included, so zero padding arrives as ones; bits past
// m_width carry no meaning.
void CopyInvertedRows(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable&) {
    const INT used = std::min(source.Stride, page.m_stride);
    for (INT row = 0; row < page.m_height; ++row) {
        const BYTE* in = SourceRow(source, row);
        BYTE* out = page.m_rows[row];
        std::transform(in, in + used, out, [](BYTE byte) { return static_cast<BYTE>(~byte); });
        ZeroFiller(out, static_cast<std::size_t>(used), page.m_stride);
    }
}

// Reads just the red byte of each entry, which equals the grey level only when IsGreyPalette
// holds. The levels are tabulated once, so each pixel costs one lookup.
void CopyGreyLevels(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable& palette) {
    std::array<BYTE, 256> grey{};
    std::transform(palette.begin(), palette.end(), grey.begin(), Red);
    for (INT row = 0; row < page.m_height; ++row) {
        const BYTE* in = SourceRow(source, row);
        BYTE* out = page.m_rows[row];
        std::transform(in, in + page.m_width, out, [&](BYTE index) { return grey[index]; });
        ZeroFiller(out, static_cast<std::size_t>(page.m_width), page.m_stride);
    }
}

void CopyPaletteColours(const Gdiplus::BitmapData& source, CRasterPageBase& page,
                        const PaletteTable& palette) {
    for (INT row = 0; row < page.m_height; ++row) {
        const BYTE* in = SourceRow(source, row);
        BYTE* out = page.m_rows[row];
        for (INT column = 0; column < page.m_width; ++column, out += 3) {
            const Gdiplus::ARGB colour = palette[in[column]];
            out[0] = Blue(colour);
            out[1] = Green(colour);
            out[2] = Red(colour);
        }
        // Starts again from the row pointer because out has moved to the end of the pixels.
        ZeroFiller(page.m_rows[row], 3 * static_cast<std::size_t>(page.m_width), page.m_stride);
    }
}

// The colour bytes are taken as they are: from premultiplied PARGB, a half transparent full red
// stays at about 128.
void CopyDroppingAlpha(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable&) {
    for (INT row = 0; row < page.m_height; ++row) {
        const BYTE* in = SourceRow(source, row);
        BYTE* out = page.m_rows[row];
        for (INT column = 0; column < page.m_width; ++column, in += 4, out += 3)
            std::memcpy(out, in, 3);
        ZeroFiller(page.m_rows[row], 3 * static_cast<std::size_t>(page.m_width), page.m_stride);
    }
}

// The two indexed formats are kept so that FileLayout can still judge the palette; the lock
// converts the rest to 24 bits.
Gdiplus::PixelFormat LoadLockFormat(Gdiplus::PixelFormat imageFormat) {
    return imageFormat == Gdiplus::PixelFormat1bppIndexed || imageFormat == Gdiplus::PixelFormat8bppIndexed
               ? imageFormat
               : Gdiplus::PixelFormat24bppRGB;
}

// Unlike LoadLockFormat this keeps 32-bit PARGB, whose alpha ThumbnailLayout then has dropped by
// CopyDroppingAlpha.
Gdiplus::PixelFormat ThumbnailLockFormat(Gdiplus::PixelFormat imageFormat) {
    switch (imageFormat) {
    case Gdiplus::PixelFormat1bppIndexed:
    case Gdiplus::PixelFormat8bppIndexed:
    case Gdiplus::PixelFormat24bppRGB:
    case Gdiplus::PixelFormat32bppPARGB:
        return imageFormat;
    default:
        return Gdiplus::PixelFormat24bppRGB;
    }
}

RowLayout FileLayout(Gdiplus::PixelFormat lockFormat, const std::vector<Gdiplus::ARGB>& palette, INT width,
                     INT lockStride) {
    if (lockFormat == Gdiplus::PixelFormat1bppIndexed)
        return {1, lockStride, PaletteStartsLight(palette) ? CopyRows : CopyInvertedRows};
    if (lockFormat == Gdiplus::PixelFormat8bppIndexed) {
        // Without a palette there is nothing to map, so the indices themselves are kept as 8-bit
        // values.
        if (palette.empty())
            return {8, lockStride, CopyRows};
        if (IsGreyPalette(palette))
            return {8, lockStride, CopyGreyLevels};
        // The stride is -1 when the width is too large, so it must be checked before rows are
        // allocated with it.
        return {24, PaddedStride24(width), CopyPaletteColours};
    }
    return {24, lockStride, CopyRows};
}

RowLayout ThumbnailLayout(Gdiplus::PixelFormat imageFormat, Gdiplus::PixelFormat lockFormat, INT width,
                          INT lockStride) {
    // No palette is passed in, so bilevel thumbnails are flipped whatever their palette says.
    if (lockFormat == Gdiplus::PixelFormat1bppIndexed)
        return {1, lockStride, CopyInvertedRows};
    if (lockFormat == Gdiplus::PixelFormat8bppIndexed)
        return {8, lockStride, CopyRows};
    if (lockFormat == Gdiplus::PixelFormat32bppPARGB)
        return {24, PaddedStride24(width), CopyDroppingAlpha};
    // Formats the table does not name were locked as 24 bits and take the 32-bit layout's stride.
    return {24, imageFormat == Gdiplus::PixelFormat24bppRGB ? lockStride : PaddedStride24(width), CopyRows};
}

// Formats other than 1 and 8 bits are treated as 24 bits, so the lock must have been made in one
// of these three.
RowLayout HandleLayout(Gdiplus::PixelFormat lockFormat, INT lockStride) {
    if (lockFormat == Gdiplus::PixelFormat1bppIndexed)
        return {1, lockStride, CopyInvertedRows};
    return {lockFormat == Gdiplus::PixelFormat8bppIndexed ? 8u : 24u, lockStride, CopyRows};
}
