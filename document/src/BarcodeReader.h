// Finds Code 39, Code 128, QR and DataMatrix symbols on a page with zxing-cpp, in any orientation.
#pragma once

#include <document/PageMarks.h>

#include "GreyRaster.h"

#include <vector>

namespace orl {

class BarcodeReader {
public:
    static std::vector<PageBarcode> Find(const GreyRaster& page);
};

} // namespace orl
