/*
 * Loads a page once as grey pixels and searches that same raster for both its patch code and its
 * barcode.
 */
#include <document/PageMarksReader.h>

#include "BarcodeReader.h"
#include "GreyRaster.h"
#include "PatchCodeReader.h"

namespace orl {

std::optional<PageMarks> PageMarksReader::Read(const std::string& path) const {
    const std::optional<GreyRaster> page = GreyRaster::Load(path, kReadingDpi);
    if (!page)
        return std::nullopt;
    return PageMarks{PatchCodeReader::Find(*page), BarcodeReader::Find(*page)};
}

} // namespace orl
