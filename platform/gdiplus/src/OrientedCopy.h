// The pixels of a decoded JPEG put as its orientation tag says the page is shown: each pixel moved
// whole, none changed, so that a page turned by its tag reads as if its data had been turned.
#pragma once

#include "Bitmap.h"

#include <base/ExifOrientation.h>

namespace orl::gdiplus {

class OrientedCopy {
public:
    // `shown` has the stored image's format and its size, width and height swapped for quarter turns.
    static void Copy(const Bitmap& stored, ExifOrientation::Turn turn, Bitmap& shown);
    static bool SwapsSides(ExifOrientation::Turn turn) { return turn.quarterTurns % 2 == 1; }
};

} // namespace orl::gdiplus
