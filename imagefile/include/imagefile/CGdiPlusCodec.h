// The codec of every raster page record, on the imaging API. Each operation starts the imaging API
// and shuts it down itself; no imaging object outlives the call that made it.
#pragma once

#include <imagefile/CImageCodec.h>

#include <gdiplus/GdiPlusTypes.h>

class CGdiPlusCodec : public CImageCodec {
public:
    int CountFrames(LPCWSTR path) override;
    int ProbeFile(CRasterPageBase& page, LPCWSTR path, int reserved) override;
    int LoadFile(CRasterPageBase& page, LPCWSTR path, int reserved) override;
    int LoadBitmapHandle(CRasterPageBase& page, HBITMAP bitmap, int reserved) override;
    int SaveFile(CRasterPageBase& page, LPCWSTR path, UINT code) override;
    int LoadThumbnail(CRasterPageBase& page, LPCWSTR path, int maxWidth, int maxHeight) override;

    // Size, depth and resolution of a file. The depth is written only for 1, 8 and 24 bits; an
    // unreadable file gives zeros. Always 1.
    int ReadInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi, int& reserved);

    // The one encoder parameter for a depth and an encoding code (high byte 1: TIFF compression
    // selector in the low byte; 2: JPEG quality in the low byte). Null for depths other than 1, 8, 24.
    int MakeEncoderParameters(int bitCount, UINT code, Gdiplus::EncoderParameters** parameters);
    int FreeEncoderParameters(int bitCount, UINT code, Gdiplus::EncoderParameters* parameters);
};
