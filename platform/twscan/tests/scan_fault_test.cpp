// Faults after good pages, from the project's own fault-injecting SANE backend "orlfault".
#include "FaultBackend.h"
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>

using namespace twscan::test;

namespace {

// A driver that hangs is given up on after two seconds without data.
const std::string kFeederSettings =
    "[scan]\ndevice=orlfault:0\nmode=colour\nsource=feeder\nresolution=60\nstall-seconds=2\n";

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
    // The device was closed at the end, or its driver's process ended: it can be opened again (it
    // takes one user at a time), and no helper process is left.
    EXPECT_TRUE(helperProcesses().empty());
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
                                         FaultCase{"shortRead", "short", "read", "early"},
                                         FaultCase{"driverCrashesMidPage", "crash", "read", "driver"},
                                         FaultCase{"driverHangsMidPage", "hang", "read", "responding"}),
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

// Waits until the page file exists, for at most ten seconds.
bool waitForPage(const ScratchFolder& folder, int number) {
    for (int i = 0; i < 1000; ++i) {
        if (readTiffPage(folder.pagePath(number)).ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The driver's process killed from outside in the middle of page 2: page 1 stays, page 2 leaves
// nothing, the operator is told, and the next scan starts a fresh helper.
TEST(HelperProcess, KilledMidPageCostsOnlyThatPage) {
    FaultEnvironment environment("none", "read", 3);
    setenv("ORLFAULT_READ_DELAY_MS", "30", 1);
    ScratchFolder folder;
    folder.writeSettings(kFeederSettings);
    takeNotices();
    std::thread killer([&folder] {
        if (!waitForPage(folder, 1))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int helper : helperProcesses())
            kill(helper, SIGKILL);
    });
    const ScanRun run = runScan(folder);
    killer.join();
    unsetenv("ORLFAULT_READ_DELAY_MS");
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(folder.pageFiles(), std::vector<std::string>{"00001.tif"});
    EXPECT_TRUE(hasBackendPattern(readTiffPage(folder.pagePath(1))));
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("driver")) << notices[0].toStdString();
    EXPECT_TRUE(helperProcesses().empty());
    EXPECT_EQ(runScan(folder, 2).pages, 3);
}

// Quitting while the driver hangs deaf to cancel: the scan ends within seconds, with no message and
// no helper left.
TEST(HelperProcess, CancelReachesAHungDriver) {
    FaultEnvironment environment("hang", "read", 1);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=colour\nsource=feeder\nresolution=60\n");
    takeNotices();
    ScanRun run;
    std::thread worker([&] { run = runScan(folder); });
    ASSERT_TRUE(waitForPage(folder, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto quit = std::chrono::steady_clock::now();
    TwainScanEnd();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(8));
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(folder.pageFiles(), std::vector<std::string>{"00001.tif"});
    EXPECT_TRUE(takeNotices().isEmpty());
    EXPECT_TRUE(helperProcesses().empty());
}

// A slow device that keeps sending data is never taken for a hung one, however long its page takes.
TEST(HelperProcess, ASlowDeviceThatSendsDataIsNotCutOff) {
    FaultEnvironment environment("none", "read", 2);
    setenv("ORLFAULT_READ_DELAY_MS", "400", 1);
    ScratchFolder folder;
    // Grey at 60 dpi: four reads of 1 KiB, 1.6 seconds a page.
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=grey\nsource=feeder\nresolution=60\nstall-seconds=1\n");
    takeNotices();
    const ScanRun run = runScan(folder);
    unsetenv("ORLFAULT_READ_DELAY_MS");
    EXPECT_EQ(run.pages, 2);
    EXPECT_TRUE(takeNotices().isEmpty());
}

} // namespace
