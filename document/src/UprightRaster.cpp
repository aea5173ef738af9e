#include "UprightRaster.h"

#include <cmath>
#include <numbers>

namespace orl {

namespace {

constexpr std::uint8_t kPaper = 255;

// Where a pixel of the turned page comes from on the scan: an affine map, so one step right on the
// turned page is one fixed step on the scan.
struct SourceMap {
    double x0 = 0, y0 = 0;        // the source of the turned page's (0, 0)
    double xPerU = 0, yPerU = 0;  // one pixel right
    double xPerV = 0, yPerV = 0;  // one pixel down
};

// The quarter turns clockwise: turned (u, v) comes from the scan's (x, y).
SourceMap quarterTurnMap(int quarters, int width, int height) {
    switch (quarters & 3) {
    case 1:
        return {0, height - 1.0, 0, -1, 1, 0};
    case 2:
        return {width - 1.0, height - 1.0, -1, 0, 0, -1};
    case 3:
        return {width - 1.0, 0, 0, 1, -1, 0};
    default:
        return {0, 0, 1, 0, 0, 1};
    }
}

// The print is tilted counter-clockwise on the upright page: the straight page's pixel at offset
// (du, dv) from the centre comes from that offset turned counter-clockwise (y down) by the tilt.
SourceMap withTilt(const SourceMap& quarter, double tiltDegrees, int width, int height) {
    const double a = tiltDegrees * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double cu = (width - 1) / 2.0, cv = (height - 1) / 2.0;
    // Upright (u', v') = centre + R * ((u, v) - centre), R = [c s; -s c].
    const double u0 = cu - c * cu - s * cv, v0 = cv + s * cu - c * cv;
    SourceMap map;
    map.x0 = quarter.x0 + quarter.xPerU * u0 + quarter.xPerV * v0;
    map.y0 = quarter.y0 + quarter.yPerU * u0 + quarter.yPerV * v0;
    map.xPerU = quarter.xPerU * c - quarter.xPerV * s;
    map.yPerU = quarter.yPerU * c - quarter.yPerV * s;
    map.xPerV = quarter.xPerU * s + quarter.xPerV * c;
    map.yPerV = quarter.yPerU * s + quarter.yPerV * c;
    return map;
}

std::uint8_t sampled(const GreyRaster& page, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    if (ix < -1 || iy < -1 || ix >= page.width || iy >= page.height)
        return kPaper;
    const auto at = [&page](int px, int py) -> double {
        return px < 0 || py < 0 || px >= page.width || py >= page.height ? kPaper : page.Row(py)[px];
    };
    const double dx = x - fx, dy = y - fy;
    const double top = at(ix, iy) * (1 - dx) + at(ix + 1, iy) * dx;
    const double bottom = at(ix, iy + 1) * (1 - dx) + at(ix + 1, iy + 1) * dx;
    return static_cast<std::uint8_t>(std::lround(top * (1 - dy) + bottom * dy));
}

} // namespace

GreyRaster UprightRaster::Of(const GreyRaster& page, const PagePose& turn) {
    const bool sideways = (turn.quarterTurns & 1) != 0;
    GreyRaster upright{sideways ? page.height : page.width, sideways ? page.width : page.height, page.dpi, {}};
    upright.pixels.resize(static_cast<std::size_t>(upright.width) * upright.height);
    const SourceMap quarter = quarterTurnMap(turn.quarterTurns, page.width, page.height);
    const SourceMap map = withTilt(quarter, turn.tiltDegrees, upright.width, upright.height);
    std::uint8_t* out = upright.pixels.data();
    for (int v = 0; v < upright.height; ++v) {
        double x = map.x0 + map.xPerV * v, y = map.y0 + map.yPerV * v;
        for (int u = 0; u < upright.width; ++u, x += map.xPerU, y += map.yPerU)
            *out++ = turn.tiltDegrees == 0 ? page.Row(static_cast<int>(std::lround(y)))[std::lround(x)]
                                           : sampled(page, x, y);
    }
    return upright;
}

} // namespace orl
