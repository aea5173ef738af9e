#include "GreyRaster.h"

#include "ImageHandle.h"
#include "ImagingApiSession.h"
#include "OpenedImage.h"
#include "PixelLock.h"

#include <gdiplus/GdiPlusFlat.h>

#include <algorithm>
#include <cmath>

namespace orl {

namespace {

using namespace Gdiplus;

// Larger pages are not worth looking at: a separator sheet is read well below this.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;
// A bilevel page up to this many times the resolution asked for is looked at as it is: spreading
// its bits to bytes is far quicker than averaging them down.
constexpr double kBilevelDpiFactor = 1.5;

// The raster of a locked image, `grey(row, x)` giving each pixel's level.
template <typename GreyAt>
GreyRaster Converted(const PixelLock& pixels, UINT width, UINT height, double dpi, GreyAt grey) {
    GreyRaster raster{static_cast<int>(width), static_cast<int>(height), dpi, {}};
    raster.pixels.resize(std::size_t{width} * height);
    std::uint8_t* out = raster.pixels.data();
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = pixels.Row(y);
        for (UINT x = 0; x < width; ++x)
            *out++ = grey(row, x);
    }
    return raster;
}

std::optional<GreyRaster> GreyOf(GpImage* image, UINT width, UINT height, double dpi) {
    const PixelLock pixels(image, width, height, PixelFormat32bppARGB);
    if (!pixels.Usable())
        return std::nullopt;
    return Converted(pixels, width, height, dpi, [](const BYTE* row, UINT x) {
        return static_cast<std::uint8_t>(PixelLock::Grey(row + 4 * x));
    });
}

// A bilevel page at its full size, ink black and paper white: quicker than reducing it.
std::optional<GreyRaster> BilevelGreyOf(GpImage* image, UINT width, UINT height, double dpi) {
    const PixelLock pixels(image, width, height, PixelFormat1bppIndexed);
    if (!pixels.Usable())
        return std::nullopt;
    const BYTE flip = OpenedImage::InkIsOne(image) ? 0x00 : 0xFF;
    return Converted(pixels, width, height, dpi, [flip](const BYTE* row, UINT x) {
        return static_cast<std::uint8_t>(((row[x / 8] ^ flip) >> (7 - x % 8)) & 1 ? 0 : 255);
    });
}

} // namespace

std::optional<GreyRaster> GreyRaster::Load(const std::string& path, double maxDpi) {
    const ImagingApiSession imagingApi;
    const std::optional<OpenedImage> page = imagingApi.Started() ? OpenedImage::Open(path) : std::nullopt;
    if (!page || std::uint64_t{page->width} * page->height > kMaxPixels)
        return std::nullopt;
    const UINT width = page->width, height = page->height;
    const REAL dpi = page->dpi;
    const double pageDpi = dpi >= 1 ? dpi : kAssumedDpi;
    if (page->format == PixelFormat1bppIndexed && pageDpi <= kBilevelDpiFactor * maxDpi)
        return BilevelGreyOf(page->image.get(), width, height, pageDpi);
    if (pageDpi <= maxDpi)
        return GreyOf(page->image.get(), width, height, pageDpi);
    const double scale = maxDpi / pageDpi;
    const auto reducedWidth = std::max(1u, static_cast<UINT>(width * scale));
    const auto reducedHeight = std::max(1u, static_cast<UINT>(height * scale));
    GpImage* reduced = nullptr;
    if (GdipGetImageThumbnail(page->image.get(), reducedWidth, reducedHeight, &reduced, nullptr, nullptr) != Ok)
        return std::nullopt;
    const ImageHandle small(reduced);
    return GreyOf(small.get(), reducedWidth, reducedHeight, pageDpi * reducedWidth / width);
}

} // namespace orl
