// A document's page as 8-bit grey for the readers that look at its pixels (its text, its turn): a
// file's first frame through the imaging API, the further frames of a multi-page TIFF through
// libtiff, as the document gets them.
#pragma once

#include "GreyRaster.h"
#include "PageImage.h"

#include <optional>

namespace orl {

class PagePixels {
public:
    // Reduced to at most `maxDpi` (a further TIFF frame: at its own resolution); nothing when the
    // page cannot be read; throws PageError for a damaged TIFF frame.
    static std::optional<GreyRaster> Grey(const PageImage& image, double maxDpi);
};

} // namespace orl
