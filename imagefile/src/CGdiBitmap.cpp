/*
 * Creates a bitmap from a file, from pixels in memory or from a GDI bitmap handle, and leaves the
 * new object and its creation status in the base class's fields, where the inherited methods find
 * them.
 */
#include <imagefile/CGdiBitmap.h>

using namespace Gdiplus;

namespace {

// The bitmap's creation status goes to the base unchanged, Ok included.
template <typename Create> Status CreateInto(GpImage*& image, Create create) {
    GpBitmap* bitmap = nullptr;
    const Status status = create(&bitmap);
    image = bitmap;
    return status;
}

} // namespace

CGdiBitmap::CGdiBitmap(LPCWSTR path) {
    m_lastStatus = CreateInto(m_image, [&](GpBitmap** out) { return GdipCreateBitmapFromFile(path, out); });
}

// GDI+ does not copy the pixels it is given here, so the caller's buffer must outlive this object.
CGdiBitmap::CGdiBitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* pixels) {
    m_lastStatus = CreateInto(m_image, [&](GpBitmap** out) {
        return GdipCreateBitmapFromScan0(width, height, stride, format, pixels, out);
    });
}

CGdiBitmap::CGdiBitmap(HBITMAP bitmap, HPALETTE palette) {
    m_lastStatus = CreateInto(
        m_image, [&](GpBitmap** out) { return GdipCreateBitmapFromHBITMAP(bitmap, palette, out); });
}

CGdiBitmap::~CGdiBitmap() = default;

Status CGdiBitmap::SetResolution(REAL xDpi, REAL yDpi) {
    return Record(GdipBitmapSetResolution(Bitmap(), xDpi, yDpi));
}
