// Drawing records into a device context: nothing for an empty record, the area-averaged grey
// rendering for bilevel pages drawn below half their width, a plain stretch otherwise.
#include "ImageFixtures.h"
#include "MemoryCanvas.h"

#include <imagefile/CRasterPage.h>

#include <classlib/WinGdi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

constexpr COLORREF kUntouched = RGB(200, 0, 0);

constexpr COLORREF Grey(BYTE level) {
    return RGB(level, level, level);
}

TEST(PaintToDCEmpty, EmptyRecordDrawsNothingAndReturnsMinusOne) {
    fixtures::MemoryCanvas canvas(8, 8, kUntouched);
    CRasterPage page;
    EXPECT_EQ(page.PaintToDC(canvas.Dc(), 0, 0, 8, 8, 1), -1);
    EXPECT_EQ(canvas.At(4, 4), kUntouched);
}

struct SizeCase {
    int width;
    int height;
    COLORREF colour;     // of an all-black 600 x 900 page
    COLORREF lastColumn; // its box cut at the page's right edge
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
    return out << c.width << " x " << c.height;
}

class PaintToDCBilevel : public testing::TestWithParam<SizeCase> {};

// All black, every box but the last column's is full: the colour is the darkest level, which tells both the
// box side and the level count (k = 10 and 101 levels give 3; k = 16 and 256 levels give 1; k = 2 and 5
// levels give 51; a stretch gives black). The last column's box holds only the page's last 5 or 10
// columns.
TEST_P(PaintToDCBilevel, ReductionBelowHalfWidthStretchFromHalfWidth) {
    const SizeCase c = GetParam();
    CRasterPage page;
    fixtures::FillRecord(page, 600, 900, 1, 0xFF);
    fixtures::MemoryCanvas canvas(c.width + 2, c.height + 2, kUntouched);
    EXPECT_EQ(page.PaintToDC(canvas.Dc(), 1, 1, c.width, c.height, 1), 0);
    for (const auto& [x, y] :
         {std::pair{1, 1}, std::pair{c.width / 2, c.height / 2}, std::pair{c.width - 1, c.height}})
        EXPECT_EQ(canvas.At(x, y), c.colour) << x << ", " << y;
    EXPECT_EQ(canvas.At(c.width, c.height), c.lastColumn);
    EXPECT_EQ(canvas.At(0, 0), kUntouched);
    EXPECT_EQ(canvas.At(c.width + 1, c.height + 1), kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaintToDCBilevel,
                         testing::Values(SizeCase{120, 90, Grey(3), Grey(129)},
                                         SizeCase{60, 45, Grey(1), Grey(96)},
                                         SizeCase{300, 450, Grey(0), Grey(0)},
                                         SizeCase{299, 450, Grey(51), Grey(51)}));

TEST(PaintToDCReduction, GreyOfEachPixelFollowsTheBlackCountOfItsBox) {
    CRasterPage page;
    fixtures::FillKnownCountsPage(page);
    fixtures::MemoryCanvas canvas(6, 4, kUntouched);
    ASSERT_EQ(page.PaintToDC(canvas.Dc(), 2, 1, 3, 2, 1), 0);
    // 65 levels: count n shows as 255 - n * 255 / 65.
    const std::vector<COLORREF> expected{Grey(224), Grey(208), Grey(232), Grey(4), Grey(4), Grey(36)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(canvas.At(2 + i % 3, 1 + i / 3), expected[i]) << "pixel " << i;
}

TEST(PaintToDCReduction, ZeroHeightDrawsNothing) {
    CRasterPage page;
    fixtures::FillRecord(page, 600, 900, 1, 0xFF);
    fixtures::MemoryCanvas canvas(8, 8, kUntouched);
    EXPECT_EQ(page.PaintToDC(canvas.Dc(), 0, 0, 8, 0, 1), 0);
    EXPECT_EQ(canvas.At(0, 0), kUntouched);
}

TEST(PaintToDCStretch, ColourPagesNeverTakeTheReduction) {
    CRasterPage page;
    fixtures::FillRecord(page, 600, 900, 24, 0);
    fixtures::MemoryCanvas canvas(60, 45, kUntouched);
    EXPECT_EQ(page.PaintToDC(canvas.Dc(), 0, 0, 60, 45, 1), 0);
    EXPECT_EQ(canvas.At(30, 20), Grey(0));
}

TEST(PaintToDCStretch, ValuesDrawAsTheirLayoutSays) {
    CRasterPage grey;
    fixtures::FillRecord(grey, 4, 1, 8, 0);
    std::copy_n(std::vector<BYTE>{0, 85, 170, 255}.begin(), 4, grey.m_rows[0]);
    CRasterPage bilevel;
    fixtures::FillRecord(bilevel, 4, 1, 1, 0);
    bilevel.m_rows[0][0] = 0b1010'0000;

    fixtures::MemoryCanvas canvas(4, 2, kUntouched);
    EXPECT_EQ(grey.PaintToDC(canvas.Dc(), 0, 0, 4, 1, 0), 0);
    EXPECT_EQ(bilevel.PaintToDC(canvas.Dc(), 0, 1, 4, 1, 0), 0);
    EXPECT_EQ(canvas.At(0, 0), Grey(0));
    EXPECT_EQ(canvas.At(1, 0), Grey(85));
    EXPECT_EQ(canvas.At(3, 0), Grey(255));
    EXPECT_EQ(canvas.At(0, 1), Grey(0));
    EXPECT_EQ(canvas.At(1, 1), Grey(255));
    EXPECT_EQ(canvas.At(2, 1), Grey(0));
}

TEST(PaintToDCStretch, HalftoneFlagSetsTheModeAndLeavesIt) {
    CRasterPage page;
    fixtures::FillRecord(page, 4, 4, 24, 0);
    fixtures::MemoryCanvas canvas(4, 4, kUntouched);
    SetStretchBltMode(canvas.Dc(), COLORONCOLOR);
    page.PaintToDC(canvas.Dc(), 0, 0, 2, 2, 0);
    EXPECT_EQ(GetStretchBltMode(canvas.Dc()), COLORONCOLOR);
    page.PaintToDC(canvas.Dc(), 0, 0, 2, 2, 1);
    EXPECT_EQ(GetStretchBltMode(canvas.Dc()), HALFTONE);
}

} // namespace
