// Owner of one imaging-API image for the length of one codec operation. It keeps the status of the
// call that created it and, after that, the last call that failed.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

#include <memory>
#include <vector>

class CGdiImage {
public:
    explicit CGdiImage(LPCWSTR path);
    // Adopts an image that the caller created, with the status of its creation.
    CGdiImage(Gdiplus::GpImage* image, Gdiplus::Status status);
    CGdiImage(const CGdiImage&) = delete;
    CGdiImage& operator=(const CGdiImage&) = delete;
    virtual ~CGdiImage();
    virtual std::unique_ptr<CGdiImage> Clone();

    // Returns the kept status and resets it to Ok.
    Gdiplus::Status GetLastStatus();

    // Queries answer 0 when they fail.
    Gdiplus::PixelFormat GetPixelFormat();
    UINT GetWidth();
    UINT GetHeight();
    Gdiplus::REAL GetHorizontalResolution();
    Gdiplus::REAL GetVerticalResolution();
    // The palette's colours; empty when the image has none.
    std::vector<Gdiplus::ARGB> GetPaletteEntries();
    Gdiplus::Status SetPalette(const Gdiplus::ColorPalette* palette);
    // Null when the imaging API made no thumbnail.
    std::unique_ptr<CGdiImage> GetThumbnailImage(UINT width, UINT height);
    UINT GetFrameDimensionsCount();
    Gdiplus::Status GetFrameDimensionsList(GUID* ids, UINT count);
    UINT GetFrameCount(const GUID& dimension);
    Gdiplus::Status Save(LPCWSTR path, const CLSID& encoder, const Gdiplus::EncoderParameters* parameters);
    // Every image of the imaging API is a bitmap, thumbnails included, so any image can be locked.
    Gdiplus::Status LockBits(const Gdiplus::Rect& rect, UINT mode, Gdiplus::PixelFormat format,
                             Gdiplus::BitmapData* data);
    Gdiplus::Status UnlockBits(Gdiplus::BitmapData* data);

protected:
    CGdiImage() = default;
    Gdiplus::Status Record(Gdiplus::Status status);
    Gdiplus::GpBitmap* Bitmap() const;

    Gdiplus::GpImage* m_image = nullptr;
    Gdiplus::Status m_lastStatus = Gdiplus::Ok;
};
