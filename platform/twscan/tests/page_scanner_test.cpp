/*
 * Checks which SANE frame parameters twscan::frameGeometryValid accepts, with a table of frames
 * built by a small helper.
 */
#include "PageScanner.h"

#include <gtest/gtest.h>

namespace {

// Defaults to 10 lines; a case passes -1 for a length not known beforehand.
SANE_Parameters frame(SANE_Frame format, int depth, int pixels, int bytesPerLine, int lines = 10) {
    SANE_Parameters p{};
    p.format = format;
    p.last_frame = SANE_TRUE;
    p.depth = depth;
    p.pixels_per_line = pixels;
    p.bytes_per_line = bytesPerLine;
    p.lines = lines;
    return p;
}

// A device's parameters are checked before anything is allocated from them.
TEST(PageScanner, AcceptsOnlyFrameGeometryThatHoldsItsPixels) {
    struct Case {
        const char* name;
        SANE_Parameters p;
        bool valid;
    };
    // A row may be longer than its pixels need but not shorter: 100 RGB pixels take 300 bytes, so
    // 304 passes and 299 fails. Nine 1-bit pixels take 2 bytes. The huge width has a row long
    // enough for it, so its size alone must get it refused.
    const Case cases[] = {
        {"rgb8", frame(SANE_FRAME_RGB, 8, 100, 300), true},
        {"rgb8 with padding", frame(SANE_FRAME_RGB, 8, 100, 304), true},
        {"grey1", frame(SANE_FRAME_GRAY, 1, 9, 2), true},
        {"red band16", frame(SANE_FRAME_RED, 16, 10, 20), true},
        {"hand scanner", frame(SANE_FRAME_GRAY, 8, 10, 10, -1), true},
        {"row too short", frame(SANE_FRAME_RGB, 8, 100, 299), false},
        {"grey16 row too short", frame(SANE_FRAME_GRAY, 16, 10, 19), false},
        {"no pixels", frame(SANE_FRAME_GRAY, 8, 0, 10), false},
        {"negative row", frame(SANE_FRAME_GRAY, 8, 10, -10), false},
        {"huge width", frame(SANE_FRAME_GRAY, 8, 1 << 24, 1 << 24), false},
        {"huge row", frame(SANE_FRAME_GRAY, 8, 10, 1 << 30), false},
        {"depth 12", frame(SANE_FRAME_GRAY, 12, 10, 20), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twscan::frameGeometryValid(c.p), c.valid) << c.name;
}

} // namespace
