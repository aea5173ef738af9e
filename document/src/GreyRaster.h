// A page file's pixels as 8-bit grey, one byte a pixel, reduced when the page's resolution is above
// what the caller needs: what the recognisers of separator sheets look at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orl {

struct GreyRaster {
    // A page without a resolution is taken at this one.
    static constexpr double kAssumedDpi = 200;

    int width = 0;
    int height = 0;
    // Of the raster, after any reduction.
    double dpi = kAssumedDpi;
    // Rows top to bottom, `width` bytes each; 0 is black.
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }

    // The file's first frame through the imaging API, reduced (area-averaged; a JPEG decoded at a
    // smaller scale) to at most `maxDpi`; nothing when it cannot be read as an image.
    static std::optional<GreyRaster> Load(const std::string& path, double maxDpi);
};

} // namespace orl
