// How a page lies on its scan: turned by quarter turns (a sheet fed upside down or sideways) and
// tilted a little (a sheet fed askew), and so how to set it upright and straight.
#pragma once

namespace orl {

struct PagePose {
    // A tilt smaller than this is left: straightening it would gain nothing a reader sees.
    static constexpr double kMinTiltDegrees = 0.1;

    // Quarter turns clockwise that set the page upright: 0 to 3.
    int quarterTurns = 0;
    // Degrees the print is turned counter-clockwise on the upright page (negative: clockwise); 0
    // for a page left as it is. Straightening turns it back by as much.
    double tiltDegrees = 0;

    bool Any() const { return quarterTurns != 0 || tiltDegrees != 0; }
};

} // namespace orl
