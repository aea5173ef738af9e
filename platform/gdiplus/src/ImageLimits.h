// Size limits every decoder checks before it allocates, so a small hostile file cannot ask for
// gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orl::gdiplus {

class ImageLimits {
public:
    static constexpr std::uint32_t kMaxSide = 65535;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

    static bool acceptable(std::uint64_t width, std::uint64_t height);
    // Bytes of one row rounded up to four, or nothing when the size is refused.
    static std::optional<std::size_t> stride(std::uint64_t width, std::uint64_t height,
                                             unsigned bitsPerPixel);
};

} // namespace orl::gdiplus
