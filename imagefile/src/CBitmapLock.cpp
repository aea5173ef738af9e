/*
 * Locks all of an image's pixels for reading and unlocks them when the object goes. Both
 * constructors end in Lock, which keeps two answers apart: whether a lock was taken, which decides
 * the unlock, and whether its rows can be read, which callers learn from IsUsable.
 */
#include "CBitmapLock.h"

#include <cstdint>
#include <limits>

namespace {

bool RowsHoldPixels(const Gdiplus::BitmapData& data, UINT width, UINT height, Gdiplus::PixelFormat format) {
    // Bits are rounded up to whole bytes, in 64 bits so that a wide image cannot wrap: 10 pixels
    // of 1 bit need (10 + 7) / 8 = 2 bytes.
    const std::uint64_t rowBytes = (std::uint64_t{width} * Gdiplus::GetPixelFormatSize(format) + 7) / 8;
    return data.Scan0 != nullptr && data.Width == width && data.Height == height && data.Stride > 0 &&
           static_cast<std::uint64_t>(data.Stride) >= rowBytes;
}

} // namespace

CBitmapLock::CBitmapLock(CGdiImage& image, UINT width, UINT height, Gdiplus::PixelFormat format)
    : m_image(image) {
    Lock(width, height, format, Gdiplus::ImageLockModeRead);
}

CBitmapLock::CBitmapLock(CGdiImage& image, UINT width, UINT height, Gdiplus::PixelFormat format, BYTE* rows,
                         INT stride)
    : m_image(image) {
    // With a user input buffer the API takes the address and stride from this structure, so both
    // must be set before Lock.
    m_data.Scan0 = rows;
    m_data.Stride = stride;
    Lock(width, height, format, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf);
}

void CBitmapLock::Lock(UINT width, UINT height, Gdiplus::PixelFormat format, UINT mode) {
    const bool sizeFits = width <= static_cast<UINT>(std::numeric_limits<INT>::max()) &&
                          height <= static_cast<UINT>(std::numeric_limits<INT>::max());
    // Rect has signed sides. A side above INT's maximum, such as a -1 cast to UINT, leaves both
    // flags false and the API uncalled.
    if (!sizeFits)
        return;
    const Gdiplus::Rect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    m_locked = m_image.LockBits(whole, mode, format, &m_data) == Gdiplus::Ok;
    m_usable = m_locked && RowsHoldPixels(m_data, width, height, format);
}

CBitmapLock::~CBitmapLock() {
    // Tests m_locked, not m_usable: a lock whose rows proved too short still has to be released.
    if (m_locked)
        m_image.UnlockBits(&m_data);
}

bool CBitmapLock::IsUsable() const {
    return m_usable;
}
