// Read-only pixels of a whole image of the imaging API in one format, released with the lock.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

#include <cstddef>

namespace orl {

class PixelLock {
public:
    PixelLock(Gdiplus::GpImage* image, UINT width, UINT height, Gdiplus::PixelFormat format)
        : m_bitmap(static_cast<Gdiplus::GpBitmap*>(image)) {
        const Gdiplus::GpRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        m_locked = Gdiplus::GdipBitmapLockBits(m_bitmap, &all, Gdiplus::ImageLockModeRead, format, &m_data) ==
                   Gdiplus::Ok;
        m_usable = m_locked && m_data.Width == width && m_data.Height == height && m_data.Scan0;
    }
    ~PixelLock() {
        if (m_locked)
            Gdiplus::GdipBitmapUnlockBits(m_bitmap, &m_data);
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    bool Usable() const { return m_usable; }
    const BYTE* Row(UINT y) const {
        return static_cast<const BYTE*>(m_data.Scan0) + static_cast<std::ptrdiff_t>(y) * m_data.Stride;
    }

    // The grey level of a pixel locked as 32bppARGB (blue, green, red, alpha in memory).
    static unsigned Grey(const BYTE* bgra) {
        return (114u * bgra[0] + 587u * bgra[1] + 299u * bgra[2] + 500u) / 1000u;
    }

private:
    Gdiplus::GpBitmap* m_bitmap;
    Gdiplus::BitmapData m_data{};
    bool m_locked = false;
    bool m_usable = false;
};

} // namespace orl
