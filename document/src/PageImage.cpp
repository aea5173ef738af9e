#include "PageImage.h"

namespace orl {

namespace {

// A file that names no resolution is taken as 96 dpi, the resolution the imaging API reports for it.
constexpr double kDefaultDpi = 96.0;

double points(unsigned pixels, double dpi) {
    return pixels * 72.0 / (dpi > 0 ? dpi : kDefaultDpi);
}

} // namespace

double PageImage::WidthPoints() const {
    return points(width, dpiX);
}

double PageImage::HeightPoints() const {
    return points(height, dpiY);
}

} // namespace orl
