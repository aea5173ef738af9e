// Bytes of a page file passed through unchanged: a JPEG whole, a CCITT strip from its place in a TIFF
// (its bits reversed when the TIFF stores them least significant first).
#pragma once

#include "PageImage.h"

#include <vector>

class Pipeline;

namespace orl {

class FileBytes {
public:
    // Throws PageError when the file cannot be read or no longer holds the bytes its probe found.
    // `buffer` is kept from page to page: a page of usual size is read and handed on in one piece,
    // with no memory to allocate and touch anew.
    static void Copy(const PageImage& image, Pipeline& out, std::vector<unsigned char>& buffer);
};

} // namespace orl
