// The images of a TIFF file, one per frame, from libtiff's reading of its header: a bilevel frame
// in CCITT G4 in one strip passes its strip through; any other frame is decoded.
#pragma once

#include "PageImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orl {

class TiffProbe {
public:
    // Throws PageError for a file that is not a readable TIFF or whose strip lies outside it.
    static std::vector<PageImage> Probe(const std::string& file, std::uint64_t fileSize);
};

} // namespace orl
