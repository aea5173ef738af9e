// The area-averaged grey rendering of bilevel pages: box side and level count, the black counts
// per box, and the grey of each level.
#include "GreyReduction.h"

#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct PlanCase {
    int sourceHeight;
    int height;
    int boxSide;
    int levelCount;
};

TEST(GreyReductionPlan, BoxSideAndLevelsFollowTheHeightRatioUpTo16And256) {
    for (const PlanCase c :
         {PlanCase{900, 90, 10, 101}, PlanCase{900, 45, 16, 256}, PlanCase{900, 60, 15, 226},
          PlanCase{900, 56, 16, 256}, PlanCase{900, 900, 1, 2}, PlanCase{10, 20, 0, 1}}) {
        const GreyReductionPlan plan = PlanGreyReduction(c.sourceHeight, c.height);
        EXPECT_EQ(plan.boxSide, c.boxSide) << c.sourceHeight << " into " << c.height;
        EXPECT_EQ(plan.levelCount, c.levelCount) << c.sourceHeight << " into " << c.height;
    }
}

void SetBlack(CRasterPageBase& page, int row, int column) {
    page.m_rows[row][column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
}

// A 20 x 16 page reduced to 3 x 2: boxes of 8 x 8 starting at columns 0, 6 and 13 (the last one
// cut at column 19) and rows 0 and 8.
TEST(GreyReductionCounts, EachPixelCountsTheBlackBitsOfItsBox) {
    CRasterPage page;
    page.m_width = 20;
    page.m_height = 16;
    page.m_bitCount = 1;
    page.m_stride = 4;
    ASSERT_TRUE(page.AllocateRows());
    for (int row = 0; row < 16; ++row) {
        page.m_rows[row][0] = page.m_rows[row][1] = 0;
        page.m_rows[row][2] = 0x0F; // columns 20 to 23 are filler: never counted
        page.m_rows[row][3] = 0xFF;
    }
    for (int row = 0; row < 8; ++row)
        SetBlack(page, row, 7);
    for (int row = 0; row < 4; ++row)
        SetBlack(page, row, 13);
    for (int row = 0; row < 2; ++row)
        SetBlack(page, row, 19);
    for (int row = 8; row < 16; ++row)
        for (int column = 0; column < 20; ++column)
            SetBlack(page, row, column);

    const GreyReductionPlan plan = PlanGreyReduction(16, 2);
    ASSERT_EQ(plan.boxSide, 8);
    ASSERT_EQ(plan.levelCount, 65);
    std::vector<BYTE> grey(2 * 4, 0xEE);
    ReduceToGrey(page, 3, 2, plan, grey.data(), 4);
    EXPECT_EQ(grey, (std::vector<BYTE>{8, 12, 6, 0xEE, 64, 64, 56, 0xEE}));
}

TEST(GreyReductionCounts, BoxesAtTheEndOfALongRowCountTheirOwnColumns) {
    // 128 x 16 into 8 x 1: boxes of 16 x 16 from columns 0, 16, ... 112.
    CRasterPage page;
    page.m_width = 128;
    page.m_height = 16;
    page.m_bitCount = 1;
    page.m_stride = 16;
    ASSERT_TRUE(page.AllocateRows());
    std::fill_n(page.m_bits.get(), 16 * 16, BYTE{0});
    for (int row = 0; row < 16; ++row)
        SetBlack(page, row, 127);
    for (int row = 0; row < 3; ++row)
        SetBlack(page, row, 112);
    for (int row = 0; row < 5; ++row)
        SetBlack(page, row, 111);
    std::vector<BYTE> grey(8);
    ReduceToGrey(page, 8, 1, PlanGreyReduction(16, 1), grey.data(), 8);
    EXPECT_EQ(grey, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 5, 19}));
}

TEST(GreyReductionCounts, CountsStopAtTheDarkestLevel) {
    CRasterPage page;
    page.m_width = 64;
    page.m_height = 40;
    page.m_bitCount = 1;
    page.m_stride = 8;
    ASSERT_TRUE(page.AllocateRows());
    std::fill_n(page.m_bits.get(), 8 * 40, BYTE{0xFF});
    const GreyReductionPlan plan = PlanGreyReduction(40, 2); // side 20 -> 16, 256 black bits per box
    std::vector<BYTE> grey(4 * 2);
    ReduceToGrey(page, 4, 2, plan, grey.data(), 4);
    EXPECT_EQ(grey, std::vector<BYTE>(8, 255));
}

TEST(GreyReductionLevels, CountZeroIsWhiteAndTheDarkestIsNotQuiteBlack) {
    struct Case {
        int levelCount;
        BYTE darkest;
    };
    for (const Case c : {Case{101, 3}, Case{256, 1}, Case{2, 128}}) {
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
