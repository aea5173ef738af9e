#include "OrientationFinder.h"

#include <leptonica/allheaders.h>

namespace orl {

namespace {

// Leptonica's own thresholds for a decision it calls confident: the ratio of ascenders to descenders
// well away from even, and one direction clearly ahead of the other axis.
constexpr l_float32 kMinUpConfidence = 8.0f;
constexpr l_float32 kMinRatio = 2.5f;

} // namespace

int OrientationFinder::QuarterTurns(const InkBitmap& print) {
    l_float32 up = 0, left = 0;
    if (pixOrientDetect(print.Get(), &up, &left, 0, 0) != 0)
        return 0;
    l_int32 orientation = L_TEXT_ORIENT_UNKNOWN;
    if (makeOrientDecision(up, left, kMinUpConfidence, kMinRatio, &orientation, 0) != 0)
        return 0;
    switch (orientation) {
    case L_TEXT_ORIENT_LEFT:
        return 1;
    case L_TEXT_ORIENT_DOWN:
        return 2;
    case L_TEXT_ORIENT_RIGHT:
        return 3;
    default:
        return 0;
    }
}

} // namespace orl
