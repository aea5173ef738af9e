/*
 * Picks the decoder by frame number, since `maxDpi` reaches only GreyRaster's loader.
 */
#include "PagePixels.h"

#include "TiffFrameImage.h"

namespace orl {

std::optional<GreyRaster> PagePixels::Grey(const PageImage& image, double maxDpi) {
    if (image.frame != 0)
        return TiffFrameImage::Grey(image);
    return GreyRaster::Load(image.file, maxDpi);
}

} // namespace orl
