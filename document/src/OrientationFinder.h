// Which way up a page's Latin text stands, by leptonica's count of the ascenders and descenders of
// its letters in each direction. Chinese characters have neither: such a page gives no answer.
#pragma once

#include "InkBitmap.h"

namespace orl {

class OrientationFinder {
public:
    // Quarter turns clockwise that set the print upright; 0 when the evidence is not clear.
    static int QuarterTurns(const InkBitmap& print);
};

} // namespace orl
