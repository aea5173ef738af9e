// The area-averaged grey rendering of bilevel pages: box side and level count, the black counts
// per box, and the grey of each level.
#include "GreyReduction.h"
#include "ImageFixtures.h"

#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A pair of heights and the plan expected from them.
struct PlanCase {
    int sourceHeight;
    int height;
    int boxSide;
    int levelCount;
};

// The ratio is a whole-number division: 900 / 60 gives 15 and 15 x 15 + 1 = 226 levels, while 900
// / 56 gives 16, whose 257 levels are cut to 256. Enlarging 10 to 20 gives side 0 and a single
// level.
TEST(GreyReductionPlan, BoxSideAndLevelsFollowTheHeightRatioUpTo16And256) {
    for (const PlanCase c :
         {PlanCase{900, 90, 10, 101}, PlanCase{900, 45, 16, 256}, PlanCase{900, 60, 15, 226},
          PlanCase{900, 56, 16, 256}, PlanCase{900, 900, 1, 2}, PlanCase{10, 20, 0, 1}}) {
        const GreyReductionPlan plan = PlanGreyReduction(c.sourceHeight, c.height);
        EXPECT_EQ(plan.boxSide, c.boxSide) << c.sourceHeight << " into " << c.height;
        EXPECT_EQ(plan.levelCount, c.levelCount) << c.sourceHeight << " into " << c.height;
    }
}

TEST(GreyReductionCounts, EachPixelCountsTheBlackBitsOfItsBox) {
    CRasterPage page;
    fixtures::FillKnownCountsPage(page);
    const GreyReductionPlan plan = PlanGreyReduction(16, 2);
    ASSERT_EQ(plan.boxSide, 8);
    ASSERT_EQ(plan.levelCount, 65);
    // The fourth byte of each row lies past the width of 3 and must keep its 0xEE.
    std::vector<BYTE> grey(2 * 4, 0xEE);
    ReduceToGrey(page, 3, 2, plan, grey.data(), 4);
    EXPECT_EQ(grey, (std::vector<BYTE>{8, 12, 6, 0xEE, 64, 64, 56, 0xEE}));
}

// Columns 111 and 112 sit on either side of the last box border: the 5 bits of column 111 belong
// to box 6, and the last box holds 16 + 3 = 19.
TEST(GreyReductionCounts, BoxesAtTheEndOfALongRowCountTheirOwnColumns) {
    // 128 x 16 into 8 x 1: boxes of 16 x 16 from columns 0, 16, ... 112.
    CRasterPage page;
    fixtures::FillRecord(page, 128, 16, 1, 0);
    for (int row = 0; row < 16; ++row)
        fixtures::SetBlack(page, row, 127);
    for (int row = 0; row < 3; ++row)
        fixtures::SetBlack(page, row, 112);
    for (int row = 0; row < 5; ++row)
        fixtures::SetBlack(page, row, 111);
    std::vector<BYTE> grey(8);
    ReduceToGrey(page, 8, 1, PlanGreyReduction(16, 1), grey.data(), 8);
    EXPECT_EQ(grey, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 5, 19}));
}

// A full box counts 256, which a BYTE would wrap to 0, the white level; the count has to stop at
// 255.
TEST(GreyReductionCounts, CountsStopAtTheDarkestLevel) {
    CRasterPage page;
    fixtures::FillRecord(page, 64, 40, 1, 0xFF);
    const GreyReductionPlan plan = PlanGreyReduction(40, 2); // side 20 -> 16, 256 black bits per box
    std::vector<BYTE> grey(4 * 2);
    ReduceToGrey(page, 4, 2, plan, grey.data(), 4);
    EXPECT_EQ(grey, std::vector<BYTE>(8, 255));
}

// The expected darkest greys equal 255 / levelCount rounded up: 255 / 101 is about 2.5 and gives
// 3, 255 / 2 gives 128.
TEST(GreyReductionLevels, CountZeroIsWhiteAndTheDarkestIsNotQuiteBlack) {
    struct Case {
        int levelCount;
        BYTE darkest;
    };
    for (const Case c : {Case{101, 3}, Case{256, 1}, Case{2, 128}}) {
        // The table starts with nines, so an entry or reserved byte left unwritten shows up.
        std::vector<RGBQUAD> table(256, RGBQUAD{9, 9, 9, 9});
        FillGreyLevels(table.data(), c.levelCount);
        EXPECT_EQ(table[0].rgbRed, 255);
        const RGBQUAD last = table[c.levelCount - 1];
        EXPECT_EQ(last.rgbBlue, c.darkest);
        EXPECT_EQ(last.rgbGreen, c.darkest);
        EXPECT_EQ(last.rgbRed, c.darkest);
        EXPECT_EQ(last.rgbReserved, 0);
    }
}

} // namespace
