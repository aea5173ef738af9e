// A page's pixels set upright and straight, as the document shows it when straightened: turned by its
// quarter turns and back by its tilt about its centre (bilinear; what comes in from beyond the
// scan is white). The text of a straightened page is read from this raster.
#pragma once

#include "GreyRaster.h"

#include <document/PagePose.h>

namespace orl {

class UprightRaster {
public:
    static GreyRaster Of(const GreyRaster& page, const PagePose& turn);
};

} // namespace orl
