// Reads a page file's separator marks, a patch code and barcodes, from its pixels. Meant to run on
// every page as it is stored: the page is read once, at no more than 300 dpi, and both recognisers
// look at the same grey raster. Safe to call from any thread.
#pragma once

#include <document/PageMarks.h>

#include <optional>
#include <string>

namespace orl {

class PageMarksReader {
public:
    // Barcodes of office print are read reliably at this resolution; patch bars at far less.
    static constexpr double kReadingDpi = 300;

    // Nothing when the file cannot be read as an image.
    std::optional<PageMarks> Read(const std::string& path) const;
};

} // namespace orl
