// Finds the places on a page where a 2-D symbol may stand: clusters of dark print, about square,
// of a symbol's size. Debian's zxing-cpp 1.4 finds a DataMatrix symbol only where it crosses the
// middle of the image it is given, so each such place is read on its own, centred.
#pragma once

#include "GreyRaster.h"

#include <vector>

namespace orl {

struct PixelRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class SymbolRegionFinder {
public:
    // Places read at most a page: a page of nothing but squares costs no more than this.
    static constexpr std::size_t kMaxRegions = 64;

    // Largest first; each with a quiet zone around it, inside the page.
    static std::vector<PixelRegion> Find(const GreyRaster& page);
};

} // namespace orl
