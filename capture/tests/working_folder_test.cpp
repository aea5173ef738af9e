// The strip shows the working folder: at start, when another station writes into it, with a page
// file that cannot be read, and clearing deletes what it shows.
#include "PageFixtures.h"
#include "Station.h"

#include "ImageView.h"
#include "SmallView.h"

#include <classlib/Win32Api.h>

#include <QImage>

namespace fs = std::filesystem;

namespace {

// Writes page files into a folder, starts the program on it and compares the strip with what lies
// there. The list of pages, the current page and the status text are ready when Start() returns
// and are checked directly. Thumbnails and changes made on disk after the start arrive later, so
// those checks first wait in PumpUntil. Clicks then show what opening a listed page does.
constexpr int kRowPitch = 180;

class WorkingFolder : public StationTest {
protected:
    // Only a path: the tests create the folder before Start(), which refuses an argument naming a
    // missing one.
    fs::path Folder() const { return Root() / "batch"; }
    CString PathOf(const char* name) const { return CString::FromUtf8((Folder() / name).string()); }
    std::vector<CString> Shown() const { return Frame()->m_pSmallView->GetPagePaths(); }
    // Aims 60 pixels below the top of the row: row 0 is hit at y = 60, row 1 at y = 240.
    void ClickRow(int row) {
        const int y = row * kRowPitch + 60;
        Frame()->m_pSmallView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, y));
        Frame()->m_pSmallView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(70, y));
        QApplication::processEvents();
    }
    // Pixels of this colour, give or take `tolerance` in each channel, in row `row` of the strip.
    int PixelsIn(int row, QRgb colour, int tolerance = 0) const {
        const QImage strip = Frame()->m_pSmallView->GetWidget()->grab().toImage();
        // The tolerance applies to each channel by itself: 128 with a tolerance of 6 accepts 122
        // to 134. The default of 0 asks for the exact colour.
        const auto near = [&](QRgb pixel) {
            return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
                   std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
                   std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
        };
        int count = 0;
        // A row below the widget's lower edge counts 0, so a wait on such a row would not be met.
        for (int y = row * kRowPitch; y < (row + 1) * kRowPitch && y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                count += near(strip.pixel(x, y)) ? 1 : 0;
        return count;
    }
};

TEST_F(WorkingFolder, AStartShowsEveryPageTheLastInThePageViewAndScanningGoesOn) {
    fs::create_directories(Folder());
    fixtures::WritePage(Folder() / "00001.jpg");
    fixtures::WritePage(Folder() / "00002.tif");
    fixtures::WritePage(Folder() / "00004.jpg", 400, 300);
    fixtures::WriteBytes(Folder() / "notes.txt", "no page");
    fixtures::WriteBytes(Folder() / ".~otherhost~1~0~00005.jpg", "a page being written elsewhere");
    ASSERT_TRUE(Start({Folder().string()}));

    EXPECT_EQ(Shown(), (std::vector<CString>{PathOf("00001.jpg"), PathOf("00002.tif"), PathOf("00004.jpg")}));
    EXPECT_EQ(Doc()->GetCurImage(), PathOf("00004.jpg"));
    // A start opens only the last page in the page view, though the strip lists three.
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 1);
    EXPECT_TRUE(Frame()->m_pImageView->HoldsPicture());
    EXPECT_EQ(Pane(1), CString(u"Pages in the working folder: 3"));
    EXPECT_EQ(Pane(2), PathOf("00004.jpg"));
    // The thumbnails arrive from their thread; the last page is selected.
    PumpUntil([&] { return PixelsIn(2, qRgb(128, 128, 128), 6) > 1000; });
    EXPECT_GT(PixelsIn(2, qRgb(255, 0, 0)), 0);

    // The first free number is 3: the scanned page joins in its place.
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Shown().size(), 4u);
    // The new page is sorted in ahead of 00004.jpg, not appended, and still becomes the current
    // one.
    EXPECT_EQ(Shown()[2], PathOf("00003.jpg"));
    EXPECT_EQ(Doc()->GetCurImage(), PathOf("00003.jpg"));
}

TEST_F(WorkingFolder, PagesFromOutsideJoinAndLeaveWithoutTakingThePageView) {
    fs::create_directories(Folder());
    fixtures::WritePage(Folder() / "00001.jpg");
    fixtures::WritePage(Folder() / "00003.jpg");
    ASSERT_TRUE(Start({Folder().string()}));
    // The start opened 00003.jpg, the last page. Opening the first one makes it visible if a page
    // that joins or leaves were to take over the view.
    ClickRow(0);
    ASSERT_EQ(Doc()->GetCurImage(), PathOf("00001.jpg"));

    // Another station puts a page in place whole, under a free number.
    fixtures::WritePage(Folder() / ".~otherhost~9~0~00002.jpg");
    // Renaming within a folder is a single step, so the strip cannot meet a half-written
    // 00002.jpg.
    fs::rename(Folder() / ".~otherhost~9~0~00002.jpg", Folder() / "00002.jpg");
    PumpUntil([&] { return Shown().size() == 3; });
    EXPECT_EQ(Shown()[1], PathOf("00002.jpg"));
    EXPECT_EQ(Doc()->GetCurImage(), PathOf("00001.jpg"));
    EXPECT_EQ(Pane(2), PathOf("00001.jpg"));
    EXPECT_GT(PixelsIn(0, qRgb(255, 0, 0)), 0);

    // The page removed is not the open one, so the current page has to stay.
    fs::remove(Folder() / "00003.jpg");
    PumpUntil([&] { return Shown().size() == 2; });
    EXPECT_EQ(Shown().back(), PathOf("00002.jpg"));
    EXPECT_EQ(Doc()->GetCurImage(), PathOf("00001.jpg"));
}

TEST_F(WorkingFolder, ADamagedPageShowsACellThatSaysSoAndOpeningItSaysWhy) {
    fs::create_directories(Folder());
    fixtures::WritePage(Folder() / "00001.jpg");
    // The extension alone gets the file listed; its content is found unreadable only when it is
    // opened. As the last page, it is the one opened at the start.
    fixtures::WriteBytes(Folder() / "00002.jpg", "plain text, no picture");
    ASSERT_TRUE(Start({Folder().string()}));

    EXPECT_EQ(Shown().size(), 2u);
    // The damaged page is included in the count, and the reason follows in the same text.
    EXPECT_EQ(Pane(1), CString(u"Pages in the working folder: 2 00002.jpg cannot be shown: it is not a JPEG image"));
    // The pale red is the fill of the damaged page's cell, not the pure red of the selection
    // frame.
    PumpUntil([&] { return PixelsIn(1, qRgb(255, 235, 235)) > 1000; });

    // Opening the good page first replaces the message from the start, so the one checked after
    // the next click must come from that click, now without the count.
    ClickRow(0);
    EXPECT_TRUE(Pane(1).ToQString().startsWith(QStringLiteral("图像信息:宽度:300,高度:400;")));
    ClickRow(1);
    EXPECT_EQ(Pane(1), CString(u"00002.jpg cannot be shown: it is not a JPEG image"));
    EXPECT_EQ(Pane(2), PathOf("00002.jpg"));
}

TEST_F(WorkingFolder, ChangingTheWorkingFolderShowsItsPages) {
    fs::create_directories(Folder());
    ASSERT_TRUE(Start({Folder().string()}));
    // An empty folder is no error: the strip has no rows and the information pane stays blank.
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Pane(1).IsEmpty());

    const fs::path other = Root() / "other";
    fs::create_directories(other);
    fixtures::WritePage(other / "00007.jpg");
    // The path has to be set before ShowWorkFolder(), which lists the folder. The result is there
    // on return, without pumping.
    Doc()->SetWorkPath(CString::FromUtf8(other.string()));
    Doc()->ShowWorkFolder();
    EXPECT_EQ(Shown(), (std::vector<CString>{CString::FromUtf8((other / "00007.jpg").string())}));
    // The number is a count of pages, not the highest page number, which is 7 here.
    EXPECT_EQ(Pane(1), CString(u"Pages in the working folder: 1"));
}

} // namespace
