// A frame after the first of a multi-page TIFF that cannot pass through: the imaging API opens a
// file's first frame only, so libtiff decodes these, as 8-bit grey (bilevel and grey frames) or RGB.
#pragma once

#include "GreyRaster.h"
#include "PageImage.h"

class Pipeline;

namespace orl {

class TiffFrameImage {
public:
    // Sets the colour of a frame that TiffProbe described; throws PageError for a damaged frame.
    static void Describe(PageImage& image);
    // The rows of the frame, packed, top to bottom; throws PageError when decoding fails.
    static void WriteRows(const PageImage& image, Pipeline& out);
    // The frame as 8-bit grey, for text recognition; throws PageError as WriteRows does.
    static GreyRaster Grey(const PageImage& image);
};

} // namespace orl
