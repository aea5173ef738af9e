// Read-only lock of a whole image's pixels in one format, released before the image goes: in the
// imaging API's buffer, or in the caller's rows of `stride` bytes at `rows`.
#pragma once

#include <imagefile/CGdiImage.h>

class CBitmapLock {
public:
    CBitmapLock(CGdiImage& image, UINT width, UINT height, Gdiplus::PixelFormat format);
    CBitmapLock(CGdiImage& image, UINT width, UINT height, Gdiplus::PixelFormat format, BYTE* rows,
                INT stride);
    ~CBitmapLock();
    CBitmapLock(const CBitmapLock&) = delete;
    CBitmapLock& operator=(const CBitmapLock&) = delete;

    // True only when the pixels were locked with the size asked for and rows long enough for it,
    // so that they can be read without going past what the imaging API handed out.
    bool IsUsable() const;
    const Gdiplus::BitmapData& Data() const { return m_data; }

private:
    void Lock(UINT width, UINT height, Gdiplus::PixelFormat format, UINT mode);

    CGdiImage& m_image;
    Gdiplus::BitmapData m_data{};
    bool m_locked = false;
    bool m_usable = false;
};
