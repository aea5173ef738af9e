/*
 * Checks image sizes and computes row lengths in 64 bits, testing the sides before multiplying so
 * that no product can wrap.
 */
#include "ImageLimits.h"

namespace orl::gdiplus {

bool ImageLimits::acceptable(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::optional<std::size_t> ImageLimits::stride(std::uint64_t width, std::uint64_t height,
                                               unsigned bitsPerPixel) {
    if (!acceptable(width, height) || bitsPerPixel == 0 || bitsPerPixel > 64)
        return std::nullopt;
    const std::uint64_t rowBits = width * bitsPerPixel;
    // Ten pixels of 24 bits are 240 bits, which round up to 8 words or 32 bytes.
    return static_cast<std::size_t>(((rowBits + 31) / 32) * 4);
}

} // namespace orl::gdiplus
