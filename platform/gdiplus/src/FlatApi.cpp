#include <gdiplus/GdiPlusFlat.h>

namespace Gdiplus {

extern "C" {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (!token || !input)
        return InvalidParameter;
    *token = 1;
    return Ok;
}
void GdiplusShutdown(ULONG_PTR) {}

GpStatus GdipCreateBitmapFromFile(const WCHAR*, GpBitmap**) {
    return NotImplemented;
}
GpStatus GdipLoadImageFromFile(const WCHAR*, GpImage**) {
    return NotImplemented;
}
GpStatus GdipCreateBitmapFromScan0(INT, INT, INT, PixelFormat, BYTE*, GpBitmap**) {
    return NotImplemented;
}
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP, HPALETTE, GpBitmap**) {
    return NotImplemented;
}
GpStatus GdipDisposeImage(GpImage*) {
    return NotImplemented;
}
GpStatus GdipCloneImage(GpImage*, GpImage**) {
    return NotImplemented;
}
GpStatus GdipGetImagePixelFormat(GpImage*, PixelFormat*) {
    return NotImplemented;
}
GpStatus GdipGetImageWidth(GpImage*, UINT*) {
    return NotImplemented;
}
GpStatus GdipGetImageHeight(GpImage*, UINT*) {
    return NotImplemented;
}
GpStatus GdipGetImageHorizontalResolution(GpImage*, REAL*) {
    return NotImplemented;
}
GpStatus GdipGetImageVerticalResolution(GpImage*, REAL*) {
    return NotImplemented;
}
GpStatus GdipBitmapSetResolution(GpBitmap*, REAL, REAL) {
    return NotImplemented;
}
GpStatus GdipBitmapLockBits(GpBitmap*, const GpRect*, UINT, PixelFormat, BitmapData*) {
    return NotImplemented;
}
GpStatus GdipBitmapUnlockBits(GpBitmap*, BitmapData*) {
    return NotImplemented;
}
GpStatus GdipGetImagePaletteSize(GpImage*, INT*) {
    return NotImplemented;
}
GpStatus GdipGetImagePalette(GpImage*, ColorPalette*, INT) {
    return NotImplemented;
}
GpStatus GdipSetImagePalette(GpImage*, const ColorPalette*) {
    return NotImplemented;
}
GpStatus GdipGetImageEncodersSize(UINT*, UINT*) {
    return NotImplemented;
}
GpStatus GdipGetImageEncoders(UINT, UINT, ImageCodecInfo*) {
    return NotImplemented;
}
GpStatus GdipSaveImageToFile(GpImage*, const WCHAR*, const CLSID*, const EncoderParameters*) {
    return NotImplemented;
}
GpStatus GdipGetImageThumbnail(GpImage*, UINT, UINT, GpImage**, GetThumbnailImageAbort, void*) {
    return NotImplemented;
}
GpStatus GdipImageGetFrameDimensionsCount(GpImage*, UINT*) {
    return NotImplemented;
}
GpStatus GdipImageGetFrameDimensionsList(GpImage*, GUID*, UINT) {
    return NotImplemented;
}
GpStatus GdipImageGetFrameCount(GpImage*, const GUID*, UINT*) {
    return NotImplemented;
}

} // extern "C"

} // namespace Gdiplus
