#include "ThumbnailLayout.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    int index, width, height;
    int x, y, drawnWidth, drawnHeight;
};

TEST(ThumbnailLayout, PlacesPicturesInTheirCells) {
    const PlacementCase cases[] = {
        {0, 150, 106, 5, 34, 128, 90},    // width-limited, centred in the cell height
        {1, 106, 150, 16, 185, 106, 150}, // height-limited, centred across the cell width
        {0, 64, 75, 5, 5, 128, 150},      // equal ratios count as width-limited; enlarged
        {2, 10, 300, 66, 365, 5, 150},
    };
    for (const auto& c : cases) {
        const ThumbnailLayout placed = ThumbnailLayout::Place(c.index, c.width, c.height);
        EXPECT_EQ(placed.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(placed.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(placed.width, c.drawnWidth) << c.width << "x" << c.height;
        EXPECT_EQ(placed.height, c.drawnHeight) << c.width << "x" << c.height;
    }
    EXPECT_EQ(ThumbnailLayout::Place(1, 106, 150).CaptionTop(), 340);
}

} // namespace
