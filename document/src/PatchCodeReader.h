// Finds a patch code on a page: four bars across the page, parallel to its leading edge, 0.20 in
// (wide, 1) or 0.08 in (narrow, 0) thick with 0.08 in spaces, 0.80 in in all and at least 2 in long.
//
// The page is cut into narrow bands across its width. In each band, a row is dark when half of the
// band's pixels in it are; runs of dark rows are measured in inches from the page's resolution and
// four of them in the code's proportions, with clear paper above and below, are a candidate. A code
// counts when the same candidate lines up in neighbouring bands over 2 in: a band is narrow enough
// that a sheet turned by 3 degrees still shows straight bars in it, and the line-up follows the tilt
// from band to band. Ruled lines of forms are far thinner than a bar, heavy rules lack the code's
// proportions, and print is never dark across half a band row after row.
#pragma once

#include <document/PageMarks.h>

#include "GreyRaster.h"

#include <optional>

namespace orl {

class PatchCodeReader {
public:
    // The code is read in feed order from the nearer edge of the page: a patch sheet carries it
    // towards its leading edge, so on a sheet fed upside down it lies in the far half and reads from
    // the bottom up.
    static std::optional<PatchCode> Find(const GreyRaster& page);
};

} // namespace orl
