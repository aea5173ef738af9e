// The file work behind a raster page record: one interface, implemented on the imaging API.
#pragma once

#include <classlib/WinTypes.h>

class CRasterPageBase;

class CImageCodec {
public:
    CImageCodec() = default;
    CImageCodec(const CImageCodec&) = delete;
    CImageCodec& operator=(const CImageCodec&) = delete;
    virtual ~CImageCodec();

    // Number of frames in the file's first frame dimension.
    virtual int CountFrames(LPCWSTR path) = 0;
    // Opens the file and lets it go again; always 1.
    virtual int ProbeFile(CRasterPageBase& page, LPCWSTR path, int reserved) = 0;
    // 1 loaded, 0 when the file cannot be opened or its pixels cannot be read.
    virtual int LoadFile(CRasterPageBase& page, LPCWSTR path, int reserved) = 0;
    // 1 loaded, 0 when the bitmap's pixels cannot be read.
    virtual int LoadBitmapHandle(CRasterPageBase& page, HBITMAP bitmap, int reserved) = 0;
    // 1 written, 0 not written.
    virtual int SaveFile(CRasterPageBase& page, LPCWSTR path, UINT code) = 0;
    // 1 loaded, 0 failed; a codec without thumbnails loads none.
    virtual int LoadThumbnail(CRasterPageBase& page, LPCWSTR path, int maxWidth, int maxHeight);
};
