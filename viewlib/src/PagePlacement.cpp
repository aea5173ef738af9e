/*
 * Computes the page's corner and the background size for a show style; a style other than the two
 * named here leaves the page at 0, 0.
 */
#include "PagePlacement.h"

#include <cstdlib>

namespace {
constexpr int kCentred = 1;
constexpr int kBottomRight = 2;
} // namespace

PagePlacement PagePlacement::ForStyle(int showStyle, int clientWidth, int clientHeight, int scaledWidth,
                                      int scaledHeight) {
    PagePlacement placement{0, 0, scaledWidth, scaledHeight, false};
    if (showStyle == kCentred) {
        // A page larger than the window gets half the excess as a margin on both sides.
        placement.x = std::abs(clientWidth - scaledWidth) / 2;
        placement.y = std::abs(clientHeight - scaledHeight) / 2;
        // Client 500 and page 600 give a margin of 50 and a background of 700; page 200 gives 150
        // and 500.
        placement.backgroundWidth = scaledWidth + 2 * placement.x;
        placement.backgroundHeight = scaledHeight + 2 * placement.y;
        placement.setsScrollSizes = true;
    } else if (showStyle == kBottomRight) {
        // Negative for a page larger than the client, which cuts it off at the top left.
        placement.x = clientWidth - scaledWidth;
        placement.y = clientHeight - scaledHeight;
    }
    return placement;
}
