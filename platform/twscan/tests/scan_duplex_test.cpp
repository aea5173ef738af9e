// Both sides of each sheet from a feeder, through the fault backend's duplex source.
#include "FaultBackend.h"
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <gtest/gtest.h>

using namespace twscan::test;

namespace {

std::string settingsWithSource(const char* source) {
    return std::string("[scan]\ndevice=orlfault:0\nmode=grey\nresolution=40\nsource=") + source + "\n";
}

std::vector<std::string> pageNames(int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.tif", n);
        names.push_back(name);
    }
    return names;
}

// Odd pages are fronts, even pages backs.
void expectFrontsAndBacksAlternate(const ScratchFolder& folder, int pages) {
    for (int n = 1; n <= pages; ++n) {
        const TiffPage page = readTiffPage(folder.pagePath(n));
        ASSERT_TRUE(page.ok) << n;
        if (n % 2 == 1)
            EXPECT_TRUE(hasBackendPattern(page)) << "page " << n << " should be a front";
        else
            EXPECT_TRUE(isBackSide(page)) << "page " << n << " should be a back";
    }
}

TEST(DuplexScan, ThreeSheetsGiveSixPagesFrontAndBackAlternating) {
    FaultEnvironment environment("none", "read", 6);
    ScratchFolder folder;
    folder.writeSettings(settingsWithSource("duplex"));
    takeNotices();
    const ScanRun run = runScan(folder);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.pages, 6);
    EXPECT_EQ(run.info[20], TWSCAN_SOURCE_DUPLEX);
    EXPECT_EQ(folder.pageFiles(), pageNames(6));
    expectFrontsAndBacksAlternate(folder, 6);
    EXPECT_TRUE(takeNotices().isEmpty()); // an empty feeder is no fault
}

// The device lists "ADF Duplex" before its one-sided feeder.
TEST(DuplexScan, TheFeederScansFrontsOnly) {
    FaultEnvironment environment("none", "read", 3);
    ScratchFolder folder;
    folder.writeSettings(settingsWithSource("feeder"));
    const ScanRun run = runScan(folder);
    ASSERT_EQ(run.pages, 3);
    EXPECT_EQ(run.info[20], TWSCAN_SOURCE_FEEDER);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(hasBackendPattern(readTiffPage(folder.pagePath(n)))) << n;
}

class JamOnABackSide : public testing::TestWithParam<const char*> {};

// Page 4 is the back of sheet 2: the three pages before it stay, nothing of it is left.
TEST_P(JamOnABackSide, KeepsEveryPageBeforeIt) {
    FaultEnvironment environment("jam", GetParam(), 3);
    ScratchFolder folder;
    folder.writeSettings(settingsWithSource("duplex"));
    takeNotices();
    const ScanRun run = runScan(folder);
    EXPECT_EQ(run.pages, 3);
    EXPECT_EQ(folder.pageFiles(), pageNames(3));
    expectFrontsAndBacksAlternate(folder, 3);
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("jam", Qt::CaseInsensitive)) << notices[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moments, JamOnABackSide, testing::Values("read", "start"));

} // namespace
