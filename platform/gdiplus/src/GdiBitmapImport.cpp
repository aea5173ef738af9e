/*
 * Copies a GDI bitmap into a new Bitmap by having GetDIBits convert its pixels straight into the
 * Bitmap's own rows. The source is measured and checked first, the target is created to fit, and a
 * DIB header then describes the target's layout to GDI. The caller's pointer changes only once the
 * copy has succeeded.
 */
#include "GdiBitmapImport.h"

#include "ImageLimits.h"

#include <classlib/WinGdi.h>

#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_)
            ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// Room for the header and a colour table of two entries (monochrome rows).
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

// The fourth byte of an RGBQUAD is reserved, not alpha, so full opacity is set here: red 255,
// green 128, blue 0 gives 0xFFFF8000.
ARGB argbOf(const RGBQUAD& q) {
    return 0xFF000000u | ARGB{q.rgbRed} << 16 | ARGB{q.rgbGreen} << 8 | q.rgbBlue;
}

} // namespace

Status GdiBitmapImport::import(HBITMAP handle, std::unique_ptr<Bitmap>& out) {
    BITMAP info{};
    if (GetObjectW(handle, sizeof info, &info) != sizeof info ||
        !ImageLimits::acceptable(info.bmWidth, info.bmHeight))
        return InvalidParameter;
    const bool monochrome = info.bmBitsPixel == 1;
    std::unique_ptr<Bitmap> image;
    Status status = Bitmap::create(info.bmWidth, info.bmHeight,
                                   monochrome ? PixelFormat1bppIndexed : PixelFormat32bppRGB, image);
    if (status != Ok)
        return status;
    DibHeader dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = info.bmWidth;
    dib.header.biHeight = -info.bmHeight; // rows top-down, as ours are
    dib.header.biPlanes = 1;
    dib.header.biBitCount = monochrome ? 1 : 32;
    dib.header.biCompression = BI_RGB;
    // DIB rows are padded to four bytes, the same as our stride.
    const ScreenDc screen;
    const UINT height = static_cast<UINT>(info.bmHeight);
    // GetDIBits returns the number of rows copied, so a partial copy fails too.
    if (GetDIBits(screen.get(), handle, 0, height, image->row(0), reinterpret_cast<BITMAPINFO*>(&dib),
                  DIB_RGB_COLORS) != static_cast<int>(height))
        return Win32Error;
    // GetDIBits has filled the colour table by now, so the palette must be read after it.
    if (monochrome)
        image->setPalette({argbOf(dib.colours[0]), argbOf(dib.colours[1])});
    out = std::move(image);
    return Ok;
}

} // namespace orl::gdiplus
