// Creating, selecting, describing and deleting GDI objects.
#include "OrlFailure.h"
#include "OrlGdiTable.h"

#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <algorithm>
#include <cstring>

namespace {

// Sides beyond this make no sense for a screen-compatible bitmap and would exhaust memory.
constexpr int maxBitmapSide = 1 << 15;

// The pixels are held as 32-bit RGB whatever depth is asked for. bitsPixel is only recorded beside
// them, for describeBitmap to report later, so a 1-bit bitmap also takes four bytes a pixel here.
HBITMAP newBitmap(int width, int height, int bitsPixel) {
    auto bitmap = std::make_unique<HBITMAP__>();
    bitmap->image = QImage(width, height, QImage::Format_RGB32);
    if (bitmap->image.isNull())
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, HBITMAP{});
    // QImage leaves new pixel memory uninitialised, so without the fill a bitmap created without
    // bits would show leftover memory.
    bitmap->image.fill(Qt::black);
    bitmap->bitsPixel = bitsPixel;
    return gdiTable().Add(std::move(bitmap));
}

// A null buffer asks how many bytes are needed. Otherwise at most size bytes are copied, so a
// short buffer gets the leading part of the structure, and the return value is the number of bytes
// written.
template <class Logical> int copyLogical(const Logical& logical, int size, LPVOID buffer) {
    if (!buffer)
        return static_cast<int>(sizeof(Logical));
    int count = std::min(size, static_cast<int>(sizeof(Logical)));
    // A negative size is raised to 0 before the cast; as a size_t it would turn into a huge
    // length.
    std::memcpy(buffer, &logical, static_cast<size_t>(std::max(count, 0)));
    return std::max(count, 0);
}

int describeBitmap(const HBITMAP__& bitmap, int size, LPVOID buffer) {
    BITMAP info{};
    info.bmWidth = bitmap.image.width();
    info.bmHeight = bitmap.image.height();
    // Rows are padded to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 * 2 = 4 bytes,
    // while 16 pixels give 2. This describes the layout that CreateBitmap reads, not the 32-bit
    // rows inside the QImage.
    info.bmWidthBytes = (bitmap.image.width() * bitmap.bitsPixel + 15) / 16 * 2;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(bitmap.bitsPixel);
    return copyLogical(info, size, buffer);
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    HDC__* dc = gdiTable().FindDC(hdc);
    if (!dc)
        return orl::fail(ERROR_INVALID_HANDLE, HBITMAP{});
    // Zero passes this check on purpose, because the empty size gets its own answer below.
    if (cx < 0 || cy < 0 || cx > maxBitmapSide || cy > maxBitmapSide)
        return orl::fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    // As GDI: an empty size gives a 1 x 1 monochrome bitmap.
    if (cx == 0 || cy == 0)
        return newBitmap(1, 1, 1);
    return newBitmap(cx, cy, dc->BitsPixel());
}

// Takes one plane of 1 or 32 bits per pixel and, unlike CreateCompatibleBitmap, refuses an empty
// size. With a null lpBits the bitmap stays black as newBitmap filled it.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nWidth <= 0 || nHeight <= 0 || nWidth > maxBitmapSide || nHeight > maxBitmapSide || nPlanes != 1 ||
        (nBitCount != 1 && nBitCount != 32))
        return orl::fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    HBITMAP handle = newBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
    if (!handle || !lpBits)
        return handle;
    QImage& image = handle->image;
    // The caller's rows must be padded to 16-bit words, the same rule as in describeBitmap. A
    // 1-bit row of 10 pixels takes (10 + 15) / 16 * 2 = 2 bytes. Working in size_t keeps the row
    // offsets below from overflowing an int.
    const size_t stride = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
    const auto* bits = static_cast<const BYTE*>(lpBits);
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* row = bits + stride * static_cast<size_t>(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x) {
            // In 1-bit data the leftmost pixel is the highest bit of its byte: x = 10 reads row[1]
            // and shifts it by 7 - 2 = 5. A set bit becomes white. In 32-bit data the bytes run
            // blue, green, red, and the fourth is ignored.
            if (nBitCount == 1)
                out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            else
                out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        }
    }
    return handle;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<HBRUSH__>();
    // The mask keeps the three colour bytes and drops the top one, so 0x02FF8040 is stored as
    // 0xFF8040.
    brush->logical = {BS_SOLID, color & 0xFFFFFF, 0};
    return gdiTable().Add(std::move(brush));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
        return orl::fail(ERROR_INVALID_PARAMETER, HPEN{});
    auto pen = std::make_unique<HPEN__>();
    // A negative width is stored as 0. LOGPEN keeps the width in the x of a point, which is why a
    // second 0 follows it.
    pen->logical = {static_cast<UINT>(iStyle), {std::max(cWidth, 0), 0}, color & 0xFFFFFF};
    return gdiTable().Add(std::move(pen));
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf)
        return orl::fail(ERROR_INVALID_PARAMETER, HFONT{});
    auto font = std::make_unique<HFONT__>();
    font->logical = *lplf;
    return gdiTable().Add(std::move(font));
}

// Gathers the arguments into a LOGFONTW in the order of its fields and leaves the rest to
// CreateFontIndirectW. The DWORD arguments are narrowed to the structure's BYTE fields.
HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    LOGFONTW logical{cHeight,
                     cWidth,
                     cEscapement,
                     cOrientation,
                     cWeight,
                     static_cast<BYTE>(bItalic),
                     static_cast<BYTE>(bUnderline),
                     static_cast<BYTE>(bStrikeOut),
                     static_cast<BYTE>(iCharSet),
                     static_cast<BYTE>(iOutPrecision),
                     static_cast<BYTE>(iClipPrecision),
                     static_cast<BYTE>(iQuality),
                     static_cast<BYTE>(iPitchAndFamily),
                     {}};
    if (pszFaceName) {
        // A longer face name is cut to LF_FACESIZE - 1 characters. The array starts out zeroed, so
        // the last element stays as the terminator.
        size_t length = std::min<size_t>(std::char_traits<char16_t>::length(pszFaceName), LF_FACESIZE - 1);
        std::copy_n(pszFaceName, length, logical.lfFaceName);
    }
    return CreateFontIndirectW(&logical);
}

HGDIOBJ GetStockObject(int i) {
    return gdiTable().Stock(i);
}

// The object's run-time type decides which slot of the DC it goes into. Palettes match none of the
// casts and end in the error at the bottom; they are selected through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    HDC__* dc = gdiTable().FindDC(hdc);
    OrlGdiObject* object = gdiTable().FindObject(h);
    if (!dc || !object)
        return orl::fail(ERROR_INVALID_HANDLE, HGDIOBJ{});
    // Comparing with dc->bitmap lets a DC select again the bitmap it already holds, although that
    // bitmap's selections count is above zero.
    if (auto* bitmap = dynamic_cast<HBITMAP__*>(object)) {
        // A bitmap lives in one memory DC at a time; the stock one-pixel bitmap is every new DC's.
        if (dc->kind != HDC__::Kind::Memory ||
            (!bitmap->stock && bitmap->selections > 0 && bitmap != dc->bitmap))
            return orl::fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
        return dc->Select(dc->bitmap, bitmap);
    }
    if (auto* brush = dynamic_cast<HBRUSH__*>(object))
        return dc->Select(dc->brush, brush);
    if (auto* pen = dynamic_cast<HPEN__*>(object))
        return dc->Select(dc->pen, pen);
    if (auto* font = dynamic_cast<HFONT__*>(object))
        return dc->Select(dc->font, font);
    return orl::fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
}

BOOL DeleteObject(HGDIOBJ ho) {
    if (!ho || !gdiTable().Remove(ho)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Returns the number of bytes written, or needed when pv is null. An unknown handle needs no check
// of its own: dynamic_cast of a null pointer gives null, so every test fails and the error at the
// end is reached.
int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
    OrlGdiObject* object = gdiTable().FindObject(h);
    if (auto* bitmap = dynamic_cast<HBITMAP__*>(object))
        return describeBitmap(*bitmap, c, pv);
    if (auto* brush = dynamic_cast<HBRUSH__*>(object))
        return copyLogical(brush->logical, c, pv);
    if (auto* pen = dynamic_cast<HPEN__*>(object))
        return copyLogical(pen->logical, c, pv);
    if (auto* font = dynamic_cast<HFONT__*>(object))
        return copyLogical(font->logical, c, pv);
    // A palette is described by its entry count alone, as a 2-byte WORD; the colours come from
    // GetPaletteEntries.
    if (auto* palette = dynamic_cast<HPALETTE__*>(object))
        return copyLogical(static_cast<WORD>(palette->entries.size()), c, pv);
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
    HDC__* dc = gdiTable().FindDC(hdc);
    auto* palette = gdiTable().Find<HPALETTE__>(hPal);
    if (!dc || !palette)
        return orl::fail(ERROR_INVALID_HANDLE, HPALETTE{});
    return dc->Select(dc->palette, palette);
}

// Only checks the DC. The result 0 says that no entries were remapped, and a bad handle gives
// GDI_ERROR instead, so callers can tell the two apart.
UINT RealizePalette(HDC hdc) {
    if (!gdiTable().FindDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<UINT>(GDI_ERROR);
    }
    return 0;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
    auto* palette = gdiTable().Find<HPALETTE__>(hpal);
    if (!palette) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const auto size = static_cast<UINT>(palette->entries.size());
    // A null buffer asks for the total number of entries, whatever iStart and cEntries say.
    if (!pPalEntries)
        return size;
    if (iStart >= size)
        return 0;
    // The check above keeps iStart below size, so the unsigned subtraction can't wrap. With 256
    // entries, a request for 10 from 250 gets 256 - 250 = 6.
    UINT count = std::min(cEntries, size - iStart);
    std::copy_n(palette->entries.begin() + iStart, count, pPalEntries);
    return count;
}
