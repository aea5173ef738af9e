// Owner of one imaging-API bitmap: from a file, over the caller's pixel memory, or from a bitmap handle.
#pragma once

#include <imagefile/CGdiImage.h>

class CGdiBitmap : public CGdiImage {
public:
    explicit CGdiBitmap(LPCWSTR path);
    // The bitmap uses the pixels in place: they must outlive it.
    CGdiBitmap(INT width, INT height, INT stride, Gdiplus::PixelFormat format, BYTE* pixels);
    CGdiBitmap(HBITMAP bitmap, HPALETTE palette);
    ~CGdiBitmap() override;

    Gdiplus::Status SetResolution(Gdiplus::REAL xDpi, Gdiplus::REAL yDpi);
};
