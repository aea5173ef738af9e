// Finds how a page file lies on its scan (PagePose) from its own pixels, quickly enough for every
// page of a feeder: the page is looked at as grey at no more than 200 dpi, its ink without the
// dense areas (a photograph, a dark feeder edge). Orientation comes from the shapes of Latin text
// (ascenders and descenders); the tilt from the text lines and rules. Conservative: a page without
// enough evidence (little or no text, a photograph, a blank page, a Chinese page's direction) stays
// as scanned, and a page that cannot be read is left as it is.
#pragma once

#include <document/PagePose.h>

#include <string>

namespace orl {

struct GreyRaster;

class PagePoseReader {
public:
    // The resolution the page is looked at, at most.
    static constexpr double kDpi = 200;

    // The file's first frame; a file that cannot be read gives no turn.
    static PagePose Read(const std::string& path);
    // A raster already read, at no more than kDpi.
    static PagePose Read(const GreyRaster& page);
};

} // namespace orl
