/*
 * Moves pixels between image files or bitmap handles and a raster page record through GDI+. A load
 * creates a bitmap, picks a lock format and stores the size in the record, after which FillRecord
 * or FillColourRecord allocates the rows and fills them; both depend on that size being there
 * first. Saving wraps the record's pixels in a bitmap and picks the encoder and its parameters
 * from the path and the code. Methods that open images declare a CGdiPlusScope first, so that the
 * images are destroyed before the API is shut down.
 */
#include <imagefile/CGdiPlusCodec.h>

#include <imagefile/CGdiBitmap.h>
#include <imagefile/CRasterPageBase.h>
#include <imagefile/FindEncoderClsid.h>

#include "CBitmapLock.h"
#include "CGdiPlusScope.h"
#include "PixelRows.h"

#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <utility>

using namespace Gdiplus;

namespace {

// Two braces, 32 digits, 4 hyphens and the terminating zero.
constexpr int kGuidTextUnits = 39;

// Whole dots per inch, truncated toward zero; a value no int can hold counts as unknown (0).
INT DotsPerInch(REAL dpi) {
    // Converting NaN or an out-of-range value to int is undefined, so the test comes first. INT's
    // maximum rounds up to 2^31 as a REAL, which is why the comparison is strict. 71.9 gives 71.
    const bool representable = std::isfinite(dpi) &&
                               dpi > static_cast<REAL>(std::numeric_limits<INT>::min()) &&
                               dpi < static_cast<REAL>(std::numeric_limits<INT>::max());
    return representable ? static_cast<INT>(dpi) : 0;
}

// Locks the image and fills the record through the layout chosen for what was locked. Without
// usable pixels, or without memory for them, the record is left empty with the depth and stride it
// had: a record whose load failed reports the depth of its last image, 0 when it never had one.
template <typename ChooseLayout>
bool FillRecord(CGdiImage& image, CRasterPageBase& page, PixelFormat lockFormat, const PaletteTable& palette,
                ChooseLayout chooseLayout) {
    // Runs before the sign test below without harm: a side of -1 becomes 4294967295, which the
    // lock refuses without calling the API.
    CBitmapLock lock(image, static_cast<UINT>(page.m_width), static_cast<UINT>(page.m_height), lockFormat);
    if (page.m_width < 0 || page.m_height < 0 || !lock.IsUsable()) {
        page.ReleaseRows();
        return false;
    }
    // The stride of the API's own buffer is known only once the lock is held, so the layout cannot
    // be chosen earlier.
    const RowLayout layout = chooseLayout(lock.Data().Stride);
    // AllocateRows sizes the buffer from m_stride, so the new stride goes in first and the old one
    // is kept for a failure.
    const INT previousStride = std::exchange(page.m_stride, layout.stride);
    if (!page.AllocateRows()) {
        page.m_stride = previousStride;
        return false;
    }
    page.m_bitCount = layout.bitCount;
    layout.copy(lock.Data(), page, palette);
    return true;
}

// A colour image fills the record's rows itself: a file not decoded yet is decoded straight into
// them. The rows are the imaging API's own layout, so they end up as a lock and a copy would leave
// them. Fails like FillRecord, leaving the record empty with the stride it had.
bool FillColourRecord(CGdiImage& image, CRasterPageBase& page) {
    // A negative width or stride is refused before anything is allocated.
    const INT stride = PaddedStride24(page.m_width);
    if (page.m_width < 0 || page.m_height < 0 || stride < 0) {
        page.ReleaseRows();
        return false;
    }
    const INT previousStride = std::exchange(page.m_stride, stride);
    if (!page.AllocateRows()) {
        page.m_stride = previousStride;
        return false;
    }
    // The rows must exist before this lock, since the API writes the pixels into them; FillRecord
    // locks first and allocates afterwards.
    CBitmapLock lock(image, static_cast<UINT>(page.m_width), static_cast<UINT>(page.m_height),
                     PixelFormat24bppRGB, page.m_bits.get(), stride);
    if (!lock.IsUsable()) {
        page.m_stride = previousStride;
        page.ReleaseRows();
        return false;
    }
    page.m_bitCount = 24;
    // The second argument is the part of a row that holds pixels: 5 pixels take 15 bytes, and the
    // rest up to the stride is padding.
    ZeroRowEnds(page, 3 * static_cast<std::size_t>(page.m_width));
    return true;
}

// An image side in the record's signed field; -1, which no lock accepts, when it does not fit.
INT AsSide(UINT value) {
    return value > static_cast<UINT>(std::numeric_limits<INT>::max()) ? -1 : static_cast<INT>(value);
}

void StoreSize(CGdiImage& image, CRasterPageBase& page) {
    page.m_width = AsSide(image.GetWidth());
    page.m_height = AsSide(image.GetHeight());
}

// Box fitting with the aspect ratio kept; images smaller than the box are enlarged.
SIZE FitThumbnail(UINT width, UINT height, int maxWidth, int maxHeight) {
    // 64 bits keep the products below from overflowing. Neither side may be 0, as both are
    // divisors; LoadThumbnail checks this first.
    const std::int64_t w = width;
    const std::int64_t h = height;
    const auto clamp = [](std::int64_t value) {
        return static_cast<LONG>(std::min<std::int64_t>(value, std::numeric_limits<LONG>::max()));
    };
    // The side with the smaller ratio sets the scale. For 400 by 200 in a box of 100 by 100 the
    // ratios are 0.25 and 0.5, so the width becomes 100 and the height 200 * 100 / 400 = 50.
    if (static_cast<double>(maxWidth) / w >= static_cast<double>(maxHeight) / h)
        return {clamp(w * maxHeight / h), maxHeight};
    return {maxWidth, clamp(h * maxWidth / w)};
}

// The depths a record can be saved in; the undefined format makes SaveFile give up with 0.
PixelFormat FormatForDepth(UINT bitCount) {
    switch (bitCount) {
    case 1:
        return PixelFormat1bppIndexed;
    case 8:
        return PixelFormat8bppIndexed;
    case 24:
        return PixelFormat24bppRGB;
    default:
        return PixelFormatUndefined;
    }
}

// The imaging API's bilevel default palette has black at index 0: the record's ink bits flipped.
std::unique_ptr<BYTE[]> InvertedCopy(const CRasterPageBase& page) {
    const std::size_t size =
        static_cast<std::size_t>(page.m_stride) * static_cast<std::size_t>(page.m_height);
    // A failed allocation gives null, which the loop condition tests before touching a byte and
    // the caller takes as a failed save.
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[size]);
    for (std::size_t i = 0; copy && i < size; ++i)
        copy[i] = static_cast<BYTE>(~page.m_bits[i]);
    return copy;
}

// Has the layout of ColorPalette, flags and count and then the entries, but with room for 256 of
// them. SaveFile casts it to that type, so the order of the fields must stay.
struct GreyPalette {
    UINT flags = 0;
    UINT count = 256;
    std::array<ARGB, 256> entries;
};

GreyPalette MakeGreyPalette() {
    GreyPalette palette;
    // Opaque grey for each index: level 0x80 becomes 0xFF808080.
    for (UINT level = 0; level < 256; ++level)
        palette.entries[level] = 0xFF000000u | level << 16 | level << 8 | level;
    return palette;
}

// "scan.TIF" gives "TIF"; a path under three units gives an empty string, for which no encoder is
// found. "photo.jpeg" gives "peg", which matches none either, so such a path can be saved only
// with a JPEG code. The path must not be null.
std::u16string LastThreeUnits(LPCWSTR path) {
    const std::u16string_view text(path);
    return std::u16string(text.size() < 3 ? std::u16string_view{} : text.substr(text.size() - 3));
}

// The top byte of a code is its family and the low byte a setting within it: 0x0200005A is JPEG
// with quality 90.
bool IsJpegCode(UINT code) {
    return code >> 24 == 2;
}

// The same selector means different things by depth: 0x01000002 gives LZW for 8 and 24 bits but no
// compression for 1 bit, where 0x01000003 gives CCITT4. Families other than 1 are not compressed
// here.
ULONG CompressionFor(int bitCount, UINT code) {
    const UINT family = code >> 24;
    const UINT selector = code & 0xFF;
    if (family != 1)
        return EncoderValueCompressionNone;
    if (bitCount == 1) {
        if (selector == 3)
            return EncoderValueCompressionCCITT4;
        if (selector == 9)
            return EncoderValueCompressionCCITT3;
        return EncoderValueCompressionNone;
    }
    return selector == 2 ? EncoderValueCompressionLZW : EncoderValueCompressionNone;
}

// Keeps only the low byte of each unit, so the result is right for ASCII text alone.
std::string Narrow(const WCHAR* text) {
    std::string narrow;
    for (; *text != 0; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

} // namespace

int CGdiPlusCodec::CountFrames(LPCWSTR path) {
    CGdiPlusScope gdiplus;
    CGdiImage image(path);
    const UINT dimensions = image.GetFrameDimensionsCount();
    std::printf("The number of dimensions is %d.\n", static_cast<int>(dimensions));
    // A file that did not open also ends here, as its count stays 0; going on would read ids[0]
    // from an empty vector.
    if (dimensions == 0)
        return 0;
    std::vector<GUID> ids(dimensions);
    image.GetFrameDimensionsList(ids.data(), dimensions);
    std::array<WCHAR, kGuidTextUnits> text{};
    StringFromGUID2(ids[0], text.data(), kGuidTextUnits);
    // A GUID's text is plain ASCII.
    std::printf("The first (and only) dimension ID is %s.\n", Narrow(text.data()).c_str());
    const UINT frames = image.GetFrameCount(ids[0]);
    std::printf("The number of frames in that dimension is %d.\n", static_cast<int>(frames));
    return static_cast<int>(frames);
}

int CGdiPlusCodec::ProbeFile(CRasterPageBase&, LPCWSTR path, int) {
    CGdiPlusScope gdiplus;
    CGdiImage image(path);
    return 1;
}

int CGdiPlusCodec::LoadFile(CRasterPageBase& page, LPCWSTR path, int) {
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(path);
    // Returns before the record is written, so a file that cannot be opened leaves it as it was.
    if (bitmap.GetLastStatus() != Ok)
        return 0;
    const PixelFormat lockFormat = LoadLockFormat(bitmap.GetPixelFormat());
    page.m_xDpi = DotsPerInch(bitmap.GetHorizontalResolution());
    page.m_yDpi = DotsPerInch(bitmap.GetVerticalResolution());
    StoreSize(bitmap, page);
    // 24-bit files need neither a palette nor a conversion, so they skip the separate lock buffer.
    if (bitmap.GetPixelFormat() == PixelFormat24bppRGB)
        return FillColourRecord(bitmap, page) ? 1 : 0;
    // A 24-bit lock already delivers colours; only the other lock formats hold indexes that need
    // the file's palette.
    const std::vector<ARGB> palette =
        lockFormat == PixelFormat24bppRGB ? std::vector<ARGB>{} : bitmap.GetPaletteEntries();
    const bool filled = FillRecord(bitmap, page, lockFormat, MakePaletteTable(palette), [&](INT lockStride) {
        return FileLayout(lockFormat, palette, page.m_width, lockStride);
    });
    return filled ? 1 : 0;
}

int CGdiPlusCodec::LoadBitmapHandle(CRasterPageBase& page, HBITMAP handle, int) {
    CGdiPlusScope gdiplus;
    // A stock object belongs to the system, so the palette is not deleted here.
    auto palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (palette) {
        HDC screen = GetDC(nullptr);
        SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        ReleaseDC(nullptr, screen);
    }
    CGdiBitmap bitmap(handle, palette);
    // A handle that gives no bitmap needs no test of its own: the size comes out as 0 by 0 and the
    // lock fails, so FillRecord empties the record and the result is 0.
    const PixelFormat lockFormat = LoadLockFormat(bitmap.GetPixelFormat());
    page.m_xDpi = DotsPerInch(bitmap.GetHorizontalResolution());
    page.m_yDpi = DotsPerInch(bitmap.GetVerticalResolution());
    StoreSize(bitmap, page);
    const bool filled = FillRecord(bitmap, page, lockFormat, PaletteTable{},
                                   [&](INT lockStride) { return HandleLayout(lockFormat, lockStride); });
    return filled ? 1 : 0;
}

int CGdiPlusCodec::SaveFile(CRasterPageBase& page, LPCWSTR path, UINT code) {
    CGdiPlusScope gdiplus;
    const PixelFormat format = FormatForDepth(page.m_bitCount);
    // A record whose pixels were freed keeps its depth but has nothing to write.
    if (format == PixelFormatUndefined || !page.m_bits || !path)
        return 0;
    // Declared before the bitmap, which reads these bytes in place, so that the copy is destroyed
    // after it.
    const std::unique_ptr<BYTE[]> inverted = page.m_bitCount == 1 ? InvertedCopy(page) : nullptr;
    if (page.m_bitCount == 1 && !inverted)
        return 0;
    CGdiBitmap bitmap(page.m_width, page.m_height, page.m_stride, format,
                      inverted ? inverted.get() : page.m_bits.get());
    // The record's 8-bit values are grey levels, so index 100 has to be given the colour grey 100
    // before saving.
    if (page.m_bitCount == 8) {
        const GreyPalette palette = MakeGreyPalette();
        bitmap.SetPalette(reinterpret_cast<const ColorPalette*>(&palette));
    }
    bitmap.SetResolution(static_cast<REAL>(page.m_xDpi), static_cast<REAL>(page.m_yDpi));

    CLSID encoder{};
    // The extension chooses the encoder first; a JPEG code then replaces that choice whatever the
    // path ends in, except for 1-bit pages.
    int found = FindEncoderClsid(LastThreeUnits(path).c_str(), &encoder);
    EncoderParameters* parameters = nullptr;
    MakeEncoderParameters(static_cast<int>(page.m_bitCount), code, &parameters);
    if (page.m_bitCount != 1 && IsJpegCode(code))
        found = FindEncoderClsid(u"jpg", &encoder);
    // The outcome is kept rather than returned at once, so that the parameters are freed on
    // success and failure alike.
    const int written = found >= 0 && bitmap.Save(path, encoder, parameters) == Ok ? 1 : 0;
    FreeEncoderParameters(static_cast<int>(page.m_bitCount), code, parameters);
    return written;
}

int CGdiPlusCodec::LoadThumbnail(CRasterPageBase& page, LPCWSTR path, int maxWidth, int maxHeight) {
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(path);
    const UINT width = bitmap.GetWidth();
    const UINT height = bitmap.GetHeight();
    // A file that did not open has sides of 0 as well. Leaving here avoids dividing by them and
    // keeps the record unchanged.
    if (width == 0 || height == 0)
        return 0;
    const SIZE size = FitThumbnail(width, height, maxWidth, maxHeight);
    page.m_width = size.cx;
    page.m_height = size.cy;
    // A long thin image can shrink to nothing: 1000 by 1 in a box of 100 by 100 gives 100 by 0,
    // for which no thumbnail is requested.
    const std::unique_ptr<CGdiImage> thumbnail =
        size.cx > 0 && size.cy > 0 ? bitmap.GetThumbnailImage(size.cx, size.cy) : nullptr;
    if (!thumbnail) {
        page.ReleaseRows();
        return 0;
    }
    const PixelFormat imageFormat = thumbnail->GetPixelFormat();
    const PixelFormat lockFormat = ThumbnailLockFormat(imageFormat);
    const bool filled = FillRecord(*thumbnail, page, lockFormat, PaletteTable{}, [&](INT lockStride) {
        return ThumbnailLayout(imageFormat, lockFormat, page.m_width, lockStride);
    });
    return filled ? 1 : 0;
}

int CGdiPlusCodec::ReadInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi,
                            int&) {
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(path);
    width = AsSide(bitmap.GetWidth());
    height = AsSide(bitmap.GetHeight());
    const PixelFormat format = bitmap.GetPixelFormat();
    // Other depths leave the caller's bitCount alone, so it should hold a known value before the
    // call.
    if (format == PixelFormat1bppIndexed || format == PixelFormat8bppIndexed || format == PixelFormat24bppRGB)
        bitCount = static_cast<int>(GetPixelFormatSize(format));
    xDpi = DotsPerInch(bitmap.GetHorizontalResolution());
    yDpi = DotsPerInch(bitmap.GetVerticalResolution());
    return 1;
}

// The list belongs to the caller, who hands it to FreeEncoderParameters after saving. Other depths
// than 1, 8 and 24 give a null list.
int CGdiPlusCodec::MakeEncoderParameters(int bitCount, UINT code, EncoderParameters** parameters) {
    *parameters = nullptr;
    if (bitCount != 1 && bitCount != 8 && bitCount != 24)
        return 1;
    const bool quality = IsJpegCode(code);
    auto* list = new EncoderParameters{};
    list->Count = 1;
    list->Parameter[0].Guid = quality ? EncoderQuality : EncoderCompression;
    list->Parameter[0].NumberOfValues = 1;
    list->Parameter[0].Type = EncoderParameterValueTypeLong;
    // The parameter holds only a pointer to its value, so the number is allocated separately and
    // has to live until the save is done.
    list->Parameter[0].Value = new ULONG(quality ? code & 0xFF : CompressionFor(bitCount, code));
    *parameters = list;
    return 1;
}

int CGdiPlusCodec::FreeEncoderParameters(int, UINT, EncoderParameters* parameters) {
    // Null is accepted because MakeEncoderParameters can produce it.
    if (parameters) {
        // Value is an untyped pointer; the cast makes this delete match the ULONG that was
        // allocated.
        delete static_cast<ULONG*>(parameters->Parameter[0].Value);
        delete parameters;
    }
    return 1;
}
