/*
 * Computes zoom factors and scaled sides without keeping any state. Enlarged and Reduced apply no
 * limit themselves, so a caller asks CanEnlarge or CanReduce first.
 */
#include "ImageZoom.h"

#include <limits>

namespace {
constexpr double kEnlargeLimit = 4800.0;
constexpr double kEnlargeStep = 1.2;
constexpr double kReduceLimit = 0.05;
// This is 1 / 1.2, so a reduce step undoes an enlarge step up to rounding.
constexpr double kReduceStep = 0.8333333333333334;
} // namespace

int ImageZoom::Scaled(int side, float zoom) {
    return static_cast<int>(static_cast<double>(side) * zoom);
}

bool ImageZoom::CanEnlarge(int width, int height, float zoom) {
    return !(static_cast<double>(width) * zoom > kEnlargeLimit ||
             static_cast<double>(height) * zoom > kEnlargeLimit);
}

float ImageZoom::Enlarged(float zoom) {
    return static_cast<float>(zoom * kEnlargeStep);
}

// A factor of 0.051 still passes and becomes 0.0425, which is then refused.
bool ImageZoom::CanReduce(float zoom) {
    return !(zoom < kReduceLimit);
}

float ImageZoom::Reduced(float zoom) {
    return static_cast<float>(zoom * kReduceStep);
}

float ImageZoom::FitPage(int clientWidth, int clientHeight, int extentWidth, int extentHeight) {
    // A client of 500 x 400 and an extent of 100 x 50 give 5 and 8; only 5 fits both sides.
    const double rw = static_cast<double>(clientWidth) / extentWidth;
    const double rh = static_cast<double>(clientHeight) / extentHeight;
    return static_cast<float>(rh < rw ? rh : rw);
}

float ImageZoom::FitSide(int clientSide, int extentSide) {
    return static_cast<float>(static_cast<double>(clientSide) / extentSide);
}
