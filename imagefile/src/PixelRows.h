// Copies of locked imaging-API pixels into a record's rows, one small function per kind of source,
// and the row layout that goes with each.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <array>
#include <vector>

class CRasterPageBase;

// Colour of every possible 8-bit index; indices past the end of a short palette read as black.
using PaletteTable = std::array<Gdiplus::ARGB, 256>;

using RowCopy = void (*)(const Gdiplus::BitmapData& source, CRasterPageBase& page,
                         const PaletteTable& palette);

struct RowLayout {
    UINT bitCount;
    INT stride;
    RowCopy copy;
};

// The format a whole image is locked in: by LoadFile and LoadBitmapHandle, and for thumbnails.
Gdiplus::PixelFormat LoadLockFormat(Gdiplus::PixelFormat imageFormat);
Gdiplus::PixelFormat ThumbnailLockFormat(Gdiplus::PixelFormat imageFormat);

// Depth, stride and copy of what was locked: a file's pixels (whose palette decides between ink
// bits kept or flipped, grey levels and 24-bit colours), a thumbnail's, a bitmap handle's.
RowLayout FileLayout(Gdiplus::PixelFormat lockFormat, const std::vector<Gdiplus::ARGB>& palette, INT width,
                     INT lockStride);
RowLayout ThumbnailLayout(Gdiplus::PixelFormat imageFormat, Gdiplus::PixelFormat lockFormat, INT width,
                          INT lockStride);
RowLayout HandleLayout(Gdiplus::PixelFormat lockFormat, INT lockStride);

PaletteTable MakePaletteTable(const std::vector<Gdiplus::ARGB>& entries);
bool IsGreyPalette(const std::vector<Gdiplus::ARGB>& entries);
// A first entry with red or green (white, say) means index 1 is the dark one: bits already mean ink.
bool PaletteStartsLight(const std::vector<Gdiplus::ARGB>& entries);
// 3 x width raised to a multiple of four; -1 when that does not fit an INT.
INT PaddedStride24(INT width);

// Zeroes each of the record's rows past its first `used` bytes.
void ZeroRowEnds(CRasterPageBase& page, std::size_t used);

// Row bytes unchanged; filler past the source's row is zeroed.
void CopyRows(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable& palette);
void CopyInvertedRows(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable& palette);
// 8-bit indices to the grey level of their (grey) palette entry.
void CopyGreyLevels(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable& palette);
// 8-bit indices to blue, green, red.
void CopyPaletteColours(const Gdiplus::BitmapData& source, CRasterPageBase& page,
                        const PaletteTable& palette);
// 32-bit blue, green, red, alpha to 24-bit blue, green, red.
void CopyDroppingAlpha(const Gdiplus::BitmapData& source, CRasterPageBase& page, const PaletteTable& palette);
