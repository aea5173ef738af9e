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

std::optional<GreyRaster> GreyOf(GpImage* image, UINT width, UINT height, double dpi) {
    const PixelLock pixels(image, width, height, PixelFormat32bppARGB);
    if (!pixels.Usable())
        return std::nullopt;
    GreyRaster raster{static_cast<int>(width), static_cast<int>(height), dpi, {}};
    raster.pixels.resize(std::size_t{width} * height);
    std::uint8_t* out = raster.pixels.data();
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = pixels.Row(y);
        for (UINT x = 0; x < width; ++x)
            *out++ = static_cast<std::uint8_t>(PixelLock::Grey(row + 4 * x));
    }
    return raster;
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
