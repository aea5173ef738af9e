/*
 * Checks the wording of a scan's duration and the arithmetic that turns times in milliseconds into
 * seconds.
 */
#include "ScanTime.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    float seconds;
    const char16_t* text;
};

class ScanTimeText : public testing::TestWithParam<TimeCase> {};

TEST_P(ScanTimeText, ShowsMinutesOnlyAboveSixtySeconds) {
    EXPECT_EQ(FormatScanTime(GetParam().seconds), CString(GetParam().text));
}

// Minutes are split off before rounding, so 119.99999 shows 1 minute and 60.00 seconds.
INSTANTIATE_TEST_SUITE_P(Table, ScanTimeText,
                         testing::Values(TimeCase{59.994f, u"59.99秒"}, TimeCase{60.0f, u"60.00秒"},
                                         TimeCase{125.5f, u"2分5.50秒"}, TimeCase{119.99999f, u"1分60.00秒"},
                                         TimeCase{0.0f, u"0.00秒"}, TimeCase{-1.5f, u"-1.50秒"},
                                         TimeCase{3600.25f, u"60分0.25秒"}));

TEST(ScanSeconds, LeavesOutTheLibrarysWritingTime) {
    // 15000 - 5000 - 4000 leaves 6000 ms, shown as 6.00 seconds.
    EXPECT_EQ(FormatScanTime(ScanSeconds(5000.0f, 15000.0f, 4000.0f)), CString(u"6.00秒"));
    EXPECT_FLOAT_EQ(ScanSeconds(0.0f, 1234.0f, 0.0f), 1.234f);
}

} // namespace
