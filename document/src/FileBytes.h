// Bytes of a page file passed through unchanged: a JPEG whole, a CCITT strip from its place in a TIFF
// (its bits reversed when the TIFF stores them least significant first).
#pragma once

#include "PageImage.h"

class Pipeline;

namespace orl {

class FileBytes {
public:
    // Throws PageError when the file cannot be read or no longer holds the bytes its probe found.
    static void Copy(const PageImage& image, Pipeline& out);
};

} // namespace orl
