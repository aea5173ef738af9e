// A page file opened by the imaging API, with the facts every look at its pixels starts from. The
// imaging API must be started while the object lives.
#pragma once

#include "ImageHandle.h"

#include <gdiplus/GdiPlusFlat.h>

#include <optional>
#include <string>

namespace orl {

struct OpenedImage {
    ImageHandle image;
    UINT width = 0;
    UINT height = 0;
    Gdiplus::PixelFormat format = 0;
    // 0 when the file carries none.
    Gdiplus::REAL dpi = 0;

    // Nothing when the file cannot be read as an image or has no pixels.
    static std::optional<OpenedImage> Open(const std::string& path);
    // Whether index 1 of a bilevel image's palette is the darker colour (ink as set bits).
    static bool InkIsOne(Gdiplus::GpImage* image);
};

} // namespace orl
