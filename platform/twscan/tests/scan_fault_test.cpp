// Faults after good pages, from the project's own fault-injecting SANE backend "orlfault".
#include "FaultBackend.h"
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace twscan::test;

namespace {

const std::string kFeederSettings = "[scan]\ndevice=orlfault:0\nmode=colour\nsource=feeder\nresolution=60\n";

struct FaultCase {
    const char* name;
    const char* fault;
    const char* at;
    const char* noticeWord; // nullptr: the operator is not told
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultAfterGoodPages : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultAfterGoodPages, KeepsTheGoodPagesAndLeavesNothingOfTheFaultyOne) {
    const FaultCase& c = GetParam();
    FaultEnvironment environment(c.fault, c.at);
    ScratchFolder folder;
    folder.writeSettings(kFeederSettings);
    takeNotices();
    const ScanRun run = runScan(folder);
    EXPECT_EQ(run.pages, 3);
    EXPECT_EQ(folder.pageFiles(), (std::vector<std::string>{"00001.tif", "00002.tif", "00003.tif"}));
    for (int n = 1; n <= 3; ++n) {
        const TiffPage page = readTiffPage(folder.pagePath(n));
        ASSERT_TRUE(page.ok);
        EXPECT_EQ(page.width, 60u);
        ASSERT_EQ(page.height, 60u);
        EXPECT_TRUE(hasBackendPattern(page)) << n;
    }
    const QStringList notices = takeNotices();
    // The device was closed at the end: it can be opened again (it takes one user at a time).
    unsetenv("ORLFAULT_FAULT");
    EXPECT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    TwainScanEnd();
    if (c.noticeWord) {
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(c.noticeWord, Qt::CaseInsensitive)) << notices[0].toStdString();
    } else {
        EXPECT_TRUE(notices.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultAfterGoodPages,
                         testing::Values(FaultCase{"emptyFeeder", "none", "read", nullptr},
                                         FaultCase{"jamMidPage", "jam", "read", "jam"},
                                         FaultCase{"jamAtStart", "jam", "start", "jam"},
                                         FaultCase{"coverOpenAtStart", "cover", "start", "cover"},
                                         FaultCase{"ioErrorMidPage", "io", "read", "connection"},
                                         FaultCase{"deviceGoneMidPage", "gone", "read", "connection"},
                                         FaultCase{"deviceGoneAtStart", "gone", "start", "connection"},
                                         FaultCase{"shortRead", "short", "read", "early"}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FaultScan, ARememberedDeviceThatIsGoneIsReportedAndNoScanStarts) {
    FaultEnvironment environment("none");
    setenv("ORLFAULT_ABSENT", "1", 1);
    ScratchFolder folder;
    folder.writeSettings(kFeederSettings);
    takeNotices();
    EXPECT_FALSE(runScan(folder).started);
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("orlfault:0"));
}

TEST(FaultScan, FolderThatCannotBeWrittenIsReportedWithoutTakingPaper) {
    FaultEnvironment environment("none", "read", 2);
    ScratchFolder folder;
    folder.writeSettings(kFeederSettings);
    takeNotices();
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    auto missing = scanRecord(folder.pagesFolder() + "/no-such-folder/00001.tif");
    EXPECT_EQ(TwainScanImage(missing.data()), 0);
    EXPECT_EQ(takeNotices().size(), 1);
    // Both good pages are still in the feeder.
    for (int n = 1; n <= 2; ++n) {
        auto record = scanRecord(folder.pagePath(n));
        EXPECT_EQ(TwainScanImage(record.data()), 1) << n;
    }
    TwainScanEnd();
}

// A full disk, made by a file size limit: the write fails in the middle of the page.
TEST(FaultScan, FullDiskLeavesNoPartialPage) {
    FaultEnvironment environment("none");
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=colour\nsource=feeder\nresolution=300\n");
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    takeNotices();
    const ScanRun run = runScan(folder);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.pages, 0);
    EXPECT_TRUE(folder.pageFiles().empty());
    EXPECT_EQ(takeNotices().size(), 1);
}

} // namespace
