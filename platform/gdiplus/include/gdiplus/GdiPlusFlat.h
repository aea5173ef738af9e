// The flat functions of the imaging API, in the shape GDI+ publishes them. Types, statuses and GUIDs
// are in <gdiplus/GdiPlusTypes.h>, all in namespace Gdiplus; the functions have C linkage.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#define ORL_GDIPLUS_API __attribute__((visibility("default")))

namespace Gdiplus {

extern "C" {

// Nestable: every successful start-up needs its own shutdown with the token it returned.
ORL_GDIPLUS_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                      GdiplusStartupOutput* output);
ORL_GDIPLUS_API void GdiplusShutdown(ULONG_PTR token);

ORL_GDIPLUS_API GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
ORL_GDIPLUS_API GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
// The bitmap uses scan0 in place; the buffer must outlive it. A null scan0 allocates zeroed pixels.
ORL_GDIPLUS_API GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                   BYTE* scan0, GpBitmap** bitmap);
ORL_GDIPLUS_API GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
ORL_GDIPLUS_API GpStatus GdipDisposeImage(GpImage* image);
ORL_GDIPLUS_API GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage);

ORL_GDIPLUS_API GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
ORL_GDIPLUS_API GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
ORL_GDIPLUS_API GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
ORL_GDIPLUS_API GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
ORL_GDIPLUS_API GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
ORL_GDIPLUS_API GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi);

ORL_GDIPLUS_API GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags,
                                            PixelFormat format, BitmapData* lockedBitmapData);
ORL_GDIPLUS_API GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);

ORL_GDIPLUS_API GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size);
ORL_GDIPLUS_API GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
ORL_GDIPLUS_API GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette);

ORL_GDIPLUS_API GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
ORL_GDIPLUS_API GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
ORL_GDIPLUS_API GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                             const EncoderParameters* encoderParams);

ORL_GDIPLUS_API GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight,
                                               GpImage** thumbImage, GetThumbnailImageAbort callback,
                                               void* callbackData);

ORL_GDIPLUS_API GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
ORL_GDIPLUS_API GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count);
ORL_GDIPLUS_API GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count);

} // extern "C"

} // namespace Gdiplus
