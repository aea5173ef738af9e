// Reads a page file's separator marks, a patch code and barcodes, from its pixels. Meant to run on
// every page as it is stored: the page is read once, at no more than 200 dpi, and both recognisers
// look at the same grey raster. Safe to call from any thread.
#pragma once

#include <document/PageMarks.h>

#include <optional>
#include <string>

namespace orl {

class PageMarksReader {
public:
    // Barcodes of office print (modules of 0.01 in and more) still have two pixels a module here,
    // patch bars far more; a page scanned finer costs no more than one scanned at this resolution.
    static constexpr double kReadingDpi = 200;

    // Nothing when the file cannot be read as an image.
    std::optional<PageMarks> Read(const std::string& path) const;
};

} // namespace orl
