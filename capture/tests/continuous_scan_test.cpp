// The scanner read continuously: each page is stored and shown while the next is read, through a
// queue of at most three waiting pages, and the operator sees what a page-by-page worker showed.
#include "Station.h"

#include "ImageView.h"
#include "ScanLibrary.h"
#include "ScanThread.h"
#include "SmallView.h"

#include <imagefile/CRasterPage.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::vector<CString> ShownPaths(CMainFrame* frame) {
    std::vector<CString> paths;
    const CStringArray& shown = frame->m_pImageView->m_strPaths;
    for (int i = 0; i < shown.GetSize(); ++i)
        paths.push_back(shown[i]);
    return paths;
}

CString PagePath(const fs::path& folder, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.jpg", number);
    return CString::FromUtf8((folder / name).string());
}

// The scanning library's double, counting the pages it delivered and how far the scanner ran ahead
// of the pages the document has been handed.
struct Ahead {
    static inline std::atomic<int> delivered{0};
    static inline std::atomic<int> most{0};
    static inline COrlCaptureToolDoc* doc = nullptr;
    static inline int (*scan)(void*) = nullptr;

    static int ScanImage(void* record) {
        const int got = scan(record);
        delivered += got;
        most = std::max(most.load(), delivered - doc->GetPageCount());
        return got;
    }
};

class ContinuousScan : public StationTest {
protected:
    // Starts a scan of ten colour pages and waits, without turning the window's event loop, until
    // page 1 waits to be shown and pages 2 to 4 wait in the queue.
    void ScanUntilFourPagesWait() {
        FakeScanner::Script(std::vector<FakePage>(10, FakePage{24}));
        Ahead::doc = Doc();
        Ahead::scan = ScanLibrary().ScanImage;
        ScanLibrary().ScanImage = Ahead::ScanImage;
        Command(ID_SCAN);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Ahead::delivered < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(ContinuousScan, ASlowWindowHoldsTheScannerBackAtThreeWaitingPages) {
    const fs::path pages = Root() / "pages";
    fs::create_directories(pages);
    ASSERT_TRUE(Start({pages.string()}));
    // The window takes nothing while this thread does not turn its event loop, and the scanner is
    // asked for no fifth page.
    ScanUntilFourPagesWait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Ahead::delivered, 4);

    PumpUntil([] { return !ScanThreadRunning(); });
    QApplication::processEvents();
    EXPECT_EQ(Ahead::delivered, 10);
    EXPECT_EQ(Ahead::most, 4); // three waiting and the one being shown
    std::vector<CString> expected;
    for (int n = 1; n <= 10; ++n)
        expected.push_back(PagePath(pages, n));
    EXPECT_EQ(ShownPaths(Frame()), expected);
    EXPECT_EQ(Doc()->GetCurImage(), PagePath(pages, 10));
    EXPECT_EQ(Pane(2), PagePath(pages, 10));
    EXPECT_EQ(Pane(1), CString(u"图像信息:宽度:80,高度:60;色深:彩色图;分辨率:200;本次扫描10页,所用时间:") +
                           Doc()->GetScanTime());
}

// SANE's dll backend finds the project's fault-injecting backend on LD_LIBRARY_PATH.
class FaultingFeeder : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        ScanLibrary() = CScanLibrary::Twscan();
        setenv("SANE_CONFIG_DIR", CAPTURE_SANE_CONFIG_DIR, 1);
        setenv("LD_LIBRARY_PATH", CAPTURE_SANE_BACKENDS_DIR, 1);
        setenv("TWSCAN_DEVICE", "orlfault:0", 1);
        fs::create_directories(Root() / "config" / "twscan");
        std::ofstream(Root() / "config" / "twscan" / "twscan.ini")
            << "[scan]\ndevice=orlfault:0\nmode=colour\nsource=feeder\nresolution=100\n";
    }
    void TearDown() override {
        for (const char* name : {"ORLFAULT_FAULT", "ORLFAULT_AT", "ORLFAULT_PAGES", "TWSCAN_DEVICE"})
            unsetenv(name);
        StationTest::TearDown();
    }
};

TEST_F(FaultingFeeder, AJamAtPageFourKeepsAndShowsTheThreePagesBeforeIt) {
    // Ten sheets in the feeder; the fourth jams halfway through its data.
    setenv("ORLFAULT_PAGES", "3", 1);
    setenv("ORLFAULT_FAULT", "jam", 1);
    setenv("ORLFAULT_AT", "read", 1);
    ASSERT_TRUE(Start());
    Scan();
    const fs::path folder = DefaultScanFolder();
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"00001.jpg", "00002.jpg", "00003.jpg"}));
    for (int n = 1; n <= 3; ++n) {
        CRasterPage page;
        ASSERT_EQ(page.LoadFromFile(PagePath(folder, n)), 0) << n;
        EXPECT_EQ(page.m_width, 100);
        EXPECT_EQ(page.m_height, 100);
    }
    EXPECT_EQ(ShownPaths(Frame()),
              (std::vector<CString>{PagePath(folder, 1), PagePath(folder, 2), PagePath(folder, 3)}));
    // The end of the scan came after the third page: it names that page and counts three.
    EXPECT_EQ(Pane(2), PagePath(folder, 3));
    EXPECT_TRUE(
        Pane(1).ToQString().contains(QStringLiteral("宽度:100,高度:100;色深:彩色图;分辨率:100;本次扫描3页")))
        << Pane(1).ToUtf8();
    EXPECT_EQ(Doc()->GetPageCount(), 3);
    EXPECT_EQ(g_nPageNumber, 3);
    bool told = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        told = told || widget->objectName() == QStringLiteral("twscanNotice");
    EXPECT_TRUE(told) << "the operator is told of the jam";
}

// Pages read ahead exist as files before they are shown: a clear in that moment deletes only the
// pages shown, and every page read arrives whole, in order, under a number of its own.
TEST_F(ContinuousScan, AClearWhilePagesWaitDeletesOnlyThePagesShown) {
    ASSERT_TRUE(Start());
    ScanUntilFourPagesWait();
    {
        ModalAnswer answer(ModalAnswer::PressOk);
        Command(ID_CLEAR_ALL);
        ASSERT_TRUE(answer.Seen());
    }
    PumpUntil([] { return !ScanThreadRunning(); });
    QApplication::processEvents();

    const std::vector<CString> shown = ShownPaths(Frame());
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> shownNames;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].ToUtf8(), PagePath(DefaultScanFolder(), static_cast<int>(11 - shown.size() + i)).ToUtf8());
        EXPECT_TRUE(CThumbnailMaker::Make({0, shown[i], {}, {}}).picture) << shown[i].ToUtf8();
        shownNames.push_back(fs::path(shown[i].ToUtf8()).filename().string());
    }
    EXPECT_EQ(Entries(DefaultScanFolder()), shownNames);
    EXPECT_EQ(Pane(1), CString(u"图像信息:宽度:80,高度:60;色深:彩色图;分辨率:200;本次扫描10页,所用时间:") +
                           Doc()->GetScanTime());
}

// Something other than a station takes page 1's JPEG name while page 2 is still being read under
// number 2: page 1 moves to a number of its own, never to the one the page read ahead holds.
TEST_F(ContinuousScan, APageMovedOffATakenJpegNameTakesANumberNoOtherPageHolds) {
    const fs::path folder = Root() / "pages";
    fs::create_directories(folder);
    ASSERT_TRUE(Start({folder.string()}));
    FakeScanner::Script(std::vector<FakePage>(3, FakePage{24}));
    setenv("ORL_TEST_JPEG_DELAY_MS", "200", 1);
    static fs::path taken;
    taken = folder / "00001.jpg";
    static int (*scan)(void*) = ScanLibrary().ScanImage;
    ScanLibrary().ScanImage = [](void* record) {
        if (std::string_view(static_cast<const char*>(record)).ends_with("00002.tif")) {
            std::ofstream(taken) << "not this station's";
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return scan(record);
    };
    Scan();

    EXPECT_EQ(Contents(taken), "not this station's");
    EXPECT_EQ(ShownPaths(Frame()), (std::vector<CString>{PagePath(folder, 3), PagePath(folder, 2), PagePath(folder, 4)}));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"00001.jpg", "00002.jpg", "00003.jpg", "00004.jpg"}));
}

// The worker has yet to return from its routine when the end of its scan has been handled; a scan
// asked for in that moment runs.
TEST_F(ContinuousScan, AScanAskedForAsTheEndIsHandledStarts) {
    ASSERT_TRUE(Start());
    setenv("ORL_TEST_SCAN_RETURN_DELAY_MS", "500", 1);
    FakeScanner::Script({{24}});
    Command(ID_SCAN);
    PumpUntil([this] { return !Pane(1).IsEmpty(); });
    FakeScanner::Script({{24}});
    Command(ID_SCAN);
    PumpUntil([] { return !ScanThreadRunning(); });
    QApplication::processEvents();
    EXPECT_EQ(FakeScanner::starts, 2);
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.jpg", "00002.jpg"}));
}

} // namespace
