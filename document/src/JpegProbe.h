// The image of a JPEG file, from libjpeg's reading of its header: an 8-bit Huffman-coded JPEG
// (baseline or progressive, grey, colour or CMYK) passes through whole; any other is decoded.
#pragma once

#include "PageImage.h"

#include <cstdint>
#include <string>

namespace orl {

class JpegProbe {
public:
    // Throws PageError for a file that is not a readable JPEG or that lacks its end-of-image marker.
    static PageImage Probe(const std::string& file, std::uint64_t fileSize);
};

} // namespace orl
