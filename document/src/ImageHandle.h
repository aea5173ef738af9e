// Owner of one image of the imaging API, disposed of with the handle.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

#include <memory>

namespace orl {

struct ImageDispose {
    void operator()(Gdiplus::GpImage* image) const { Gdiplus::GdipDisposeImage(image); }
};
using ImageHandle = std::unique_ptr<Gdiplus::GpImage, ImageDispose>;

} // namespace orl
