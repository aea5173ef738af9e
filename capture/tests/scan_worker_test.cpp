// The scan worker against the scanning library's double: page names and numbering, the JPEG
// re-encoding, the hand-over to the document and the end of a scan.
#include "Station.h"

#include "ImageView.h"
#include "ScanLibrary.h"
#include "ScanThread.h"
#include "SmallView.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Runs whole scans through the station: a test scripts the pages the fake scanner delivers, scans,
// and compares the page folder, the running page number, the document and the frame's panes. Where
// a test needs a certain moment within a scan, it replaces an entry of ScanLibrary() before the
// scan starts. These hooks capture nothing, so they reach the test through static variables. Tests
// that must act during a scan send the command themselves and pump until the state they wait for
// is reached.
class ScanWorker : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        m_pages = Root() / "pages";
        fs::create_directories(m_pages);
        ASSERT_TRUE(Start({m_pages.string()}));
    }

    fs::path Page(const char* name) const { return m_pages / name; }
    CString PagePath(const char* name) const { return CString::FromUtf8(Page(name).string()); }
    // Copies the view's array into a vector so that one comparison covers number, order and names
    // of the pages.
    std::vector<CString> ShownPaths() const {
        std::vector<CString> paths;
        const CStringArray& shown = Frame()->m_pImageView->m_strPaths;
        for (int i = 0; i < shown.GetSize(); ++i)
            paths.push_back(shown[i]);
        return paths;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test for the
    // JPEG signature and does not search the file.
    static bool IsJpeg(const fs::path& file) { return Contents(file).rfind("\xFF\xD8\xFF", 0) == 0; }

    fs::path m_pages;
};

TEST_F(ScanWorker, BilevelThenColourPagesAreNumberedReencodedAndShownInOrder) {
    // The first value of an entry is the colour depth: 1 stays a TIFF, 8 and 24 become JPEG.
    FakeScanner::Script({{1}, {24}, {24}});
    Scan();
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.tif", "00002.jpg", "00003.jpg"}));
    EXPECT_TRUE(IsJpeg(Page("00002.jpg")));
    EXPECT_TRUE(IsJpeg(Page("00003.jpg")));
    EXPECT_EQ(ShownPaths(),
              (std::vector<CString>{PagePath("00001.tif"), PagePath("00002.jpg"), PagePath("00003.jpg")}));
    EXPECT_EQ(Doc()->GetCurImage(), PagePath("00003.jpg"));
    EXPECT_EQ(Doc()->GetPageCount(), 3);
    EXPECT_EQ(Pane(2), PagePath("00003.jpg"));
    EXPECT_TRUE(Frame()->m_pSmallView->IsWindowEnabled());
    EXPECT_TRUE(Frame()->m_wndToolBar.IsWindowEnabled());
    EXPECT_EQ(FakeScanner::useStoredSettings, 1);
    EXPECT_EQ(FakeScanner::ends, 1);

    // The number runs on across scans while the page count starts again: after three pages this
    // one is 00004.jpg, with a count of 1.
    FakeScanner::Script({{8}});
    Scan();
    EXPECT_TRUE(fs::exists(Page("00004.jpg")));
    EXPECT_EQ(Doc()->GetPageCount(), 1);
}

TEST_F(ScanWorker, ANewRunLeavesThePagesOfAnEarlierRunUntouched) {
    // One earlier page is a JPEG and the other a TIFF: a number is taken whatever the extension,
    // so the new page gets 3 and not 00002.jpg.
    std::ofstream(Page("00001.jpg")) << "yesterday 1";
    std::ofstream(Page("00002.tif")) << "yesterday 2";
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg", "00002.tif", "00003.jpg"}));
    EXPECT_EQ(Contents(Page("00001.jpg")), "yesterday 1");
    EXPECT_EQ(Contents(Page("00002.tif")), "yesterday 2");
}

TEST_F(ScanWorker, AFirstRequestWithoutAPageEndsTheScanWithZeroPages) {
    FakeScanner::Script({{24}});
    Scan();
    const int number = g_nPageNumber;
    // A depth of 0 stands for no page. The scan still counts as ended, so the count drops from 1
    // to 0 and the windows are enabled again.
    FakeScanner::Script({{0}});
    Scan();
    EXPECT_EQ(g_nPageNumber, number);
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg"}));
    EXPECT_EQ(Doc()->GetPageCount(), 0);
    EXPECT_TRUE(Pane(1).ToQString().contains(QStringLiteral("本次扫描0页")));
    EXPECT_TRUE(Frame()->m_pSmallView->IsWindowEnabled());
    EXPECT_TRUE(Frame()->m_wndToolBar.IsWindowEnabled());
    EXPECT_EQ(FakeScanner::ends, 2);
}

TEST_F(ScanWorker, ALibraryThatRefusesToStartChangesNothing) {
    FakeScanner::Script({{24}, {24}});
    Scan();
    const CString line = Pane(1);
    const CString time = Doc()->GetScanTime();
    // The first scan leaves two pages, a time and an information line, so a refused start that
    // reset any of them would show. The count of ends stays at 1, as a scan that did not start is
    // not ended.
    FakeScanner::refuseStart = true;
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Entries(m_pages).size(), 2u);
    EXPECT_EQ(Doc()->GetPageCount(), 2);
    EXPECT_EQ(Doc()->GetScanTime(), time);
    EXPECT_EQ(Pane(1), line);
    EXPECT_EQ(FakeScanner::ends, 1);
    EXPECT_TRUE(FakeScanner::requestedNames.size() == 2u);
}

TEST_F(ScanWorker, AnUnreadablePageIsHandedOnUnderItsTiffName) {
    FakeScanner::Script({{-1}});
    Scan();
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.tif"}));
    EXPECT_EQ(Doc()->GetCurImage(), PagePath("00001.tif"));
    EXPECT_EQ(Doc()->GetPageCount(), 1);
}

TEST_F(ScanWorker, ANameTooLongForTheRecordYieldsNoPageAndKeepsTheNumber) {
    // 120 characters are still a valid folder name, so the folder can be created, but with the
    // root in front and the page name behind the path no longer fits the record.
    const fs::path deep = Root() / std::string(120, 'd');
    fs::create_directories(deep);
    Doc()->SetWorkPath(CString::FromUtf8(deep.string()));
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_TRUE(FakeScanner::requestedNames.empty());
    EXPECT_EQ(g_nPageNumber, 0);
    EXPECT_TRUE(Entries(deep).empty());
    EXPECT_EQ(Doc()->GetPageCount(), 0);
    EXPECT_TRUE(Pane(1).ToQString().contains(QStringLiteral("本次扫描0页")));
}

TEST_F(ScanWorker, AScanCommandWhileAWorkerRunsIsRefused) {
    static std::atomic<bool> release{false};
    // Holds the worker after its first page, so the second scan command surely arrives while it
    // runs. The release must come before the pump that waits for the worker's end; returning 0
    // then ends the batch.
    ScanLibrary().HavePaper = [] {
        while (!release)
            std::this_thread::yield();
        return 0;
    };
    FakeScanner::Script({{24}});
    Command(ID_SCAN);
    PumpUntil([this] { return Doc()->GetPageCount() == 1; });
    Command(ID_SCAN);
    release = true;
    PumpUntil([] { return !ScanThreadRunning(); });
    EXPECT_EQ(FakeScanner::starts, 1);
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg"}));
}

TEST_F(ScanWorker, AChangeOfFolderDuringAScanTakesEffectFromTheNextPage) {
    const fs::path other = Root() / "other";
    fs::create_directories(other);
    FakeScanner::Script({{24}, {24}});
    static COrlCaptureToolDoc* doc;
    static CString otherPath;
    doc = Doc();
    otherPath = CString::FromUtf8(other.string());
    // Runs during the scan, when the first page already has its place in the old folder. The
    // second goes to the new one as 00002.jpg: the number carries on although that folder is
    // empty.
    ScanLibrary().GetSaveTime = [] {
        doc->SetWorkPath(otherPath);
        return 0.0f;
    };
    Scan();
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg"}));
    EXPECT_EQ(Entries(other), (std::vector<std::string>{"00002.jpg"}));
}

TEST_F(ScanWorker, TheInformationLineDescribesTheLastPageAndTheScan) {
    // Depth, width, height and resolution, each found again in the expected line.
    FakeScanner::Script({{24, 800, 600, 200}, {24, 800, 600, 200}, {24, 800, 600, 200}});
    Scan();
    // Replaces the measured time with a fixed one and has the line built again, so the whole text
    // can be compared.
    Doc()->SetScanTime(CString(u"12.34秒"));
    Doc()->OnScanEnd();
    EXPECT_EQ(Pane(1),
              CString(u"图像信息:宽度:800,高度:600;色深:彩色图;分辨率:200;本次扫描3页,所用时间:12.34秒"));
    EXPECT_EQ(Pane(2), PagePath("00003.jpg"));
}

} // namespace

// Closing the main window while the worker waits in the middle of a batch: the close waits for the
// worker (carrying out its sends), the pages handed over stay whole, the scan ends there, and the
// frame and the document are gone only after the worker.
TEST_F(ScanWorker, ClosingTheWindowDuringAScanStopsTheWorkerFirst) {
    // Returning 1 reports more paper, so once let go the worker would take the second page if the
    // close did not stop it. That only 00001.jpg exists is the proof.
    static std::atomic<bool> holdAtPaper{true};
    ScanLibrary().HavePaper = [] {
        while (holdAtPaper)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    };
    FakeScanner::Script({{24}, {8}, {24}, {24}});
    Command(ID_SCAN);
    PumpUntil([this] { return Doc()->GetPageCount() == 1; });
    // The close blocks this thread until the worker is done, so another thread has to lift the
    // hold. The 100 ms give the close time to be waiting by then.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holdAtPaper = false;
    });
    Frame()->SendMessage(WM_CLOSE);
    release.join();
    EXPECT_FALSE(ScanThreadRunning());
    // From here on Frame() and Doc() have nothing left to refer to; only static state and the
    // files are checked.
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_EQ(FakeScanner::ends, 2);
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg"}));
    EXPECT_TRUE(IsJpeg(Page("00001.jpg")));
}

// Another station on the same folder takes this page's JPEG name while the page is stored: the page
// takes the next free number, the other station's file stays as it was.
TEST_F(ScanWorker, AJpegNameTakenMeanwhileMakesThePageTakeTheNextFreeNumber) {
    static fs::path pages;
    static int (*scanImage)(void*);
    pages = m_pages;
    // Kept before the entry is replaced, so that the hook calls the fake's own function and not
    // itself.
    scanImage = ScanLibrary().ScanImage;
    ScanLibrary().ScanImage = [](void* record) {
        const int delivered = scanImage(record);
        // Written after the page was delivered and before the worker stores its JPEG, so 00001 is
        // still free when the number is chosen and taken when the JPEG is to be stored.
        std::ofstream(pages / "00001.jpg") << "another station's page";
        return delivered;
    };
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Entries(m_pages), (std::vector<std::string>{"00001.jpg", "00002.jpg"}));
    EXPECT_EQ(Contents(Page("00001.jpg")), "another station's page");
    EXPECT_TRUE(IsJpeg(Page("00002.jpg")));
    EXPECT_EQ(g_nPageNumber, 2);
    EXPECT_EQ(ShownPaths(), std::vector<CString>{PagePath("00002.jpg")});
}

// The library put the page under a later number because its own was taken: the worker goes on
// from the number the library reports back in the record.
TEST_F(ScanWorker, ThePageNumberFollowsTheNameTheLibraryUsed) {
    static fs::path pages;
    static int (*scanImage)(void*);
    pages = m_pages;
    scanImage = ScanLibrary().ScanImage;
    ScanLibrary().ScanImage = [](void* record) {
        static bool taken = true;
        if (!scanImage(record))
            return 0;
        // Lets only the first delivered page be moved: exchange returns true once and false
        // afterwards. A call without a page returns earlier and does not use it up.
        if (!std::exchange(taken, false))
            return 1;
        const std::string moved = (pages / "00007.tif").string();
        fs::rename(static_cast<const char*>(record), moved);
        // The record begins with the file name, and the worker reads the name back from there, so
        // file and record must change together. The new path is as long as the old one, only the
        // digits differ, so it fits.
        std::strcpy(static_cast<char*>(record), moved.c_str());
        return 1;
    };
    FakeScanner::Script({{1}, {24}});
    Scan();
    // The first page ended up as 7, so the next is 8; counting on from the requested number would
    // give 2.
    EXPECT_EQ(g_nPageNumber, 8);
    EXPECT_EQ(ShownPaths(), (std::vector<CString>{PagePath("00007.tif"), PagePath("00008.jpg")}));
}
