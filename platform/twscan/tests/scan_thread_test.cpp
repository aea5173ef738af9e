// The scan worker calls the library from its own thread while the user-interface thread goes on.
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <thread>

using namespace twscan::test;

namespace {

// The fault backend as a slow device: every read waits and returns little data.
class SlowDevice {
public:
    explicit SlowDevice(int delayMs) { setenv("ORLFAULT_READ_DELAY_MS", std::to_string(delayMs).c_str(), 1); }
    ~SlowDevice() { unsetenv("ORLFAULT_READ_DELAY_MS"); }
};

TEST(ScanThread, ScanOnAWorkerThreadLeavesTheUserInterfaceResponsive) {
    SlowDevice slow(10);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=grey\nsource=feeder\nresolution=100\n");
    std::atomic<bool> done{false};
    ScanRun run;
    std::thread worker([&] {
        run = runScan(folder, 1, 3);
        done = true;
    });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_EQ(run.pages, 3);
    // The event loop kept running while pages were read on the other thread.
    EXPECT_GT(ticks, 10);
}

TEST(ScanThread, ScanEndFromAnotherThreadCancelsTheRunningPage) {
    SlowDevice slow(20);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=grey\nsource=flatbed\nresolution=300\n");
    // A named temporary, as on a share, shows when the page is being read.
    ::setenv("ORL_NAMED_TEMPORARIES", "1", 1);
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    std::atomic<int> result{-1};
    std::thread worker([&] {
        auto record = scanRecord(folder.pagePath(1));
        result = TwainScanImage(record.data());
    });
    // Once the page's temporary file exists the page is being read.
    while (folder.pageFiles().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TwainScanEnd();
    worker.join();
    ::unsetenv("ORL_NAMED_TEMPORARIES");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(folder.pageFiles().empty());
    // A cancel is the operator's own doing: no message about it.
    EXPECT_TRUE(takeNotices().isEmpty());
}

// A production feeder stalls when the host stops reading: the next page is read while the caller
// still handles the one just returned. Ending the scan then cancels it and leaves nothing of it.
TEST(ScanThread, TheFeedersNextPageIsReadWhileTheCallerHandlesThisOne) {
    SlowDevice slow(20);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=grey\nsource=feeder\nresolution=300\n");
    ::setenv("ORL_NAMED_TEMPORARIES", "1", 1);
    takeNotices();
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    auto record = scanRecord(folder.pagePath(1));
    ASSERT_TRUE(TwainScanImage(record.data()));
    // Nobody has asked for page 2 yet, but its temporary file is being written.
    QElapsedTimer clock;
    clock.start();
    while (folder.pageFiles().size() < 2 && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::string> reading = folder.pageFiles();
    TwainScanEnd();
    ::unsetenv("ORL_NAMED_TEMPORARIES");
    ASSERT_EQ(reading.size(), 2u);
    EXPECT_EQ(reading[0][0], '.');
    EXPECT_EQ(folder.pageFiles(), std::vector<std::string>{"00001.tif"});
    EXPECT_TRUE(readTiffPage(folder.pagePath(1)).ok);
    EXPECT_TRUE(takeNotices().isEmpty());
}

} // namespace
