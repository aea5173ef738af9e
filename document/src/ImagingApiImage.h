// A page decoded by the imaging API, for the files whose bytes cannot pass through: header facts and
// palette from its header probe, pixels from its decoder, written as rows in the PDF's sample order.
#pragma once

#include "PageImage.h"

class Pipeline;

namespace orl {

class ImagingApiImage {
public:
    // Fills in size, resolution, colour and palette of `image.file` (its first frame); throws PageError
    // when the imaging API cannot read it. The imaging API must be started.
    static void Describe(PageImage& image);
    // The rows of the described image, packed, top to bottom; throws PageError when decoding fails.
    static void WriteRows(const PageImage& image, Pipeline& out);
};

} // namespace orl
