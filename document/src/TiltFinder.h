// The tilt of a page's print: the angle its text lines and rules run at, up to 10 degrees either way,
// by leptonica's sweep of the ink's row profiles over the range, then a binary search down to a
// hundredth of a degree where the profile is sharpest.
#pragma once

#include "InkBitmap.h"

#include <optional>

namespace orl {

class TiltFinder {
public:
    static constexpr double kMaxDegrees = 10;

    struct Tilt {
        // Degrees the print is turned counter-clockwise on the bitmap.
        double degrees = 0;
        // How sharp the row profile is at that angle: higher where the lines run along the rows.
        double sharpness = 0;
    };

    // The tilt of the print on the bitmap (already cleared to its print); nothing when the page has
    // too little print in lines to tell.
    static std::optional<Tilt> Find(const InkBitmap& print, double dpi);
};

} // namespace orl
