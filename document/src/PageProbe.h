// The images of one page file, from its header alone: JPEG and TIFF by their codec libraries' own
// header readers (their bytes may pass through), every other format by the imaging API's probe.
#pragma once

#include "PageImage.h"

#include <string>
#include <vector>

namespace orl {

class PageProbe {
public:
    // One image for most files, one per frame for a multi-page TIFF; throws PageError for a file
    // that is missing, damaged or not an image.
    static std::vector<PageImage> Probe(const std::string& file);
};

} // namespace orl
