// The main window's panes: the layout of the frame and a click on the thumbnail strip.
#include "Station.h"

#include "ImageView.h"
#include "SmallView.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/Win32Api.h>

#include <QImage>
#include <QWidget>

namespace fs = std::filesystem;

namespace {

// Starts the program for each test, drives it with scripted scans, commands and mouse messages,
// and reads the result from the document, the status panes and a grabbed picture of the widgets.
// Clicks and pixel counts share one piece of arithmetic: row n covers y from n * 180 to n * 180 +
// 179, so y = 60 hits row 0 and y = 240 row 1. Pages must be scanned before a click can select
// one; on an empty strip it changes nothing.
constexpr int kRowPitch = 180;

class Strip : public StationTest {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, which would otherwise use a
    // frame that was never made.
    void SetUp() override {
        StationTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // The first page reads as 24 bits, 800 by 600 pixels, resolution 200, and comes back so in the
    // status text. The 1-bit page is the one stored as TIFF. After the scan the last page, row 2,
    // is the selected one.
    void ScanThreePages() {
        FakeScanner::Script({{24, 800, 600, 200}, {24, 400, 300, 300}, {1, 160, 120, 150}});
        Scan();
    }
    // The button-up message carries 0 because the button is no longer held by then. Pending events
    // are processed before returning, so callers can check the result at once.
    void ClickStrip(int x, int y) {
        Frame()->m_pSmallView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Frame()->m_pSmallView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        QApplication::processEvents();
    }
    // Fits only the pages of ScanThreePages: 1 gives 00001.jpg, 3 gives 00003.tif.
    CString PagePath(int number) const {
        CString name;
        name.Format(u"%s/%05d.%s", CString::FromUtf8(DefaultScanFolder().string()), number,
                    number == 3 ? u"tif" : u"jpg");
        return name;
    }
    // Red pixels of the selection frame in row `row` of the strip.
    int RedIn(int row) const {
        const QImage strip = Frame()->m_pSmallView->GetWidget()->grab().toImage();
        int red = 0;
        // Rows reaching below the widget are cut off at its height; a row wholly below counts 0.
        for (int y = row * kRowPitch; y < (row + 1) * kRowPitch && y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                red += strip.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        return red;
    }
    // The total size of the scrolled page serves as the measure of zoom: it changes with
    // ID_ENLARGE and returns to its old value when the page is fitted again.
    CSize PageViewSize() const { return Frame()->m_pImageView->GetTotalSize(); }
};

TEST_F(Strip, StripIs140PixelsWideAndThePageViewTakesTheRest) {
    CRect strip, page, splitter;
    Frame()->m_pSmallView->GetWindowRect(&strip);
    Frame()->m_pImageView->GetWindowRect(&page);
    Frame()->m_wndSplitter.GetWindowRect(&splitter);
    EXPECT_EQ(strip.Width(), 140);
    EXPECT_EQ(strip.left, splitter.left);
    // Not an equality, since the splitter's bar may lie between the two panes.
    EXPECT_GE(page.left, strip.right);
    EXPECT_EQ(page.right, splitter.right);
    EXPECT_EQ(page.Height(), splitter.Height());
}

TEST_F(Strip, AClickOnTheFirstThumbnailOpensItsPageAndDescribesIt) {
    ScanThreePages();
    // The selection starts on row 2, so the checks after the click prove that it moved rather than
    // that it was there all along.
    EXPECT_GT(RedIn(2), 0);
    ClickStrip(70, 60);
    EXPECT_EQ(Doc()->GetCurImage(), PagePath(1));
    EXPECT_EQ(Pane(2), PagePath(1));
    EXPECT_TRUE(
        Pane(1).ToQString().startsWith(QStringLiteral("图像信息:宽度:800,高度:600;色深:彩色图;分辨率:200;")));
    EXPECT_GT(RedIn(0), 0);
    EXPECT_EQ(RedIn(2), 0);
    CRect client;
    Frame()->m_pImageView->GetClientRect(&client);
    // Fitted means that the whole page lies inside the client area, with nothing to scroll to.
    EXPECT_LE(PageViewSize().cx, client.Width());
    EXPECT_LE(PageViewSize().cy, client.Height());
}

TEST_F(Strip, AClickOnTheSelectedThumbnailOrBelowTheLastReopensItFitted) {
    ScanThreePages();
    ClickStrip(70, 60 + kRowPitch);
    const CSize fitted = PageViewSize();
    Command(ID_ENLARGE);
    // If enlarging changed nothing, the comparison after the next click would prove nothing.
    ASSERT_NE(PageViewSize(), fitted);
    ClickStrip(70, 60 + kRowPitch);
    EXPECT_EQ(PageViewSize(), fitted);
    EXPECT_EQ(Doc()->GetCurImage(), PagePath(2));

    Command(ID_ENLARGE);
    // A foreign text in the path pane shows that the click writes the path anew.
    Frame()->SetStatusText(2, CString(u"elsewhere"));
    // y = 1800 would be row 10, but there are three. The selected page 2 is reopened, not the last
    // page 3.
    ClickStrip(70, 10 * kRowPitch);
    EXPECT_EQ(PageViewSize(), fitted);
    EXPECT_EQ(Pane(2), PagePath(2));
}

TEST_F(Strip, AClickOnAnEmptyStripDoesNothing) {
    ClickStrip(70, 60);
    EXPECT_TRUE(Doc()->GetCurImage().IsEmpty());
    EXPECT_TRUE(Pane(1).IsEmpty());
    EXPECT_TRUE(Pane(2).IsEmpty());
}

TEST_F(Strip, APageAddedTwiceHasOneRow) {
    FakeScanner::Script({{24}});
    Scan();
    Doc()->AddPage(Doc()->GetCurImage());
    EXPECT_EQ(Frame()->m_pSmallView->GetPagePaths().size(), 1u);
    // y = 240 lies below the single row. Had the page been added twice, this click would move the
    // red frame to row 1.
    ClickStrip(70, 60 + kRowPitch);
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 1);
    EXPECT_GT(RedIn(0), 0);
}

TEST_F(Strip, StatusTextReachesOnlyPanesOneAndTwo) {
    const CString ready = Pane(0);
    // The ready pane, an index past the last pane and a negative one: all three calls must be
    // ignored.
    for (int pane : {0, 3, -1})
        Frame()->SetStatusText(pane, CString(u"x"));
    EXPECT_EQ(Pane(0), ready);
    Frame()->SetStatusText(1, CString(u"info"));
    Frame()->SetStatusText(2, CString(u"/path"));
    EXPECT_EQ(Pane(1), CString(u"info"));
    EXPECT_EQ(Pane(2), CString(u"/path"));
}

TEST_F(Strip, PanesHaveTheirWidthsAndThePathPaneFollowsTheVirtualScreen) {
    // The first two panes take 150 + 600 = 750 pixels and the path pane gets the rest: 1170 on a
    // virtual screen 1920 wide, 0 on one narrower than 750.
    const int widths[] = {150, 600, std::max(0, GetSystemMetrics(SM_CXVIRTUALSCREEN) - 750)};
    for (int i = 0; i < 3; ++i) {
        UINT id = 0, style = 0;
        // No expected width is negative, so a call that leaves this value untouched fails the
        // comparison.
        int width = -1;
        Frame()->m_wndStatusBar.GetPaneInfo(i, id, style, width);
        EXPECT_EQ(width, widths[i]) << i;
        EXPECT_EQ(style, SBPS_POPOUT) << i;
    }
    EXPECT_EQ(Pane(0), CString(u"就绪"));
}

TEST_F(Strip, ToolbarButtonsShowTheirIconsAndTheWholePromptAsTip) {
    CToolBar& bar = Frame()->m_wndToolBar;
    ASSERT_EQ(bar.GetCount(), 9);
    // The two empty entries, at indexes 2 and 7, are counted among the nine like the buttons. Tool
    // ids start at 1, hence i + 1 below.
    const char16_t* tips[] = {u"扫描设置", u"扫描", u"", u"适应窗口", u"原始尺寸",
                              u"放大",     u"缩小", u"", u"清空"};
    ASSERT_EQ(Frame()->m_tooltip.GetToolCount(), 9);
    for (int i = 0; i < 9; ++i) {
        CString tip;
        Frame()->m_tooltip.GetText(tip, &bar, static_cast<UINT_PTR>(i + 1));
        EXPECT_EQ(tip, CString(tips[i])) << i;
    }
    for (UINT icon : {IDR_MAINFRAME, 154u, 155u, 156u, 157u, 158u, 159u, 160u}) {
        const OrlIconResource* resource = AfxFindResource(&OrlModuleResources::icons, icon);
        // Fatal, because the next statement dereferences the pointer.
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(QImage::fromData(resource->image.data(), static_cast<int>(resource->image.size())).size(),
                  QSize(32, 32))
            << icon;
    }
    // The scan settings button shows its blue knobs.
    const QImage shown = bar.GetWidget()->grab().toImage();
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            blue += shown.pixel(x, y) == qRgb(46, 112, 200) ? 1 : 0;
    EXPECT_GT(blue, 100);
}

} // namespace
