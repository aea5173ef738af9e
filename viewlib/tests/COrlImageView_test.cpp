/*
 * Checks the page view through its commands: the tests open generated pages, zoom, fit or draw
 * them, and probe pixels or the scroll size. Probes on both sides of an expected edge catch a page
 * that is off by a single pixel. The fixture gives each test a fresh 500 x 400 view, host window
 * and temporary folder.
 */
#include "ViewFixtures.h"

#include <viewlib/COrlImageView.h>

#include <gtest/gtest.h>

namespace {

using ViewFixtures::kGrey;
using ViewFixtures::Shown;
using ViewFixtures::WriteImage;

const QColor kPage(30, 60, 200);
const QColor kWhite(255, 255, 255);

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override { view = MakeView(500, 400); }

    COrlImageView* MakeView(int width, int height) {
        auto* created = static_cast<COrlImageView*>(RUNTIME_CLASS(COrlImageView)->CreateObject());
        created->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), host.get(), 1);
        return created;
    }

    CString Page(const char* name, int width, int height, QColor corner = QColor()) {
        return CString(WriteImage(dir, QString::fromUtf8(name), width, height, kPage, corner));
    }

    CRect Client() {
        CRect client;
        view->GetClientRect(&client);
        return client;
    }

    QTemporaryDir dir;
    ViewFixtures::HostWindow host;
    COrlImageView* view = nullptr; // belongs to its window
};

// Steps until one leaves the scroll size unchanged: DrawImage sets it to the scaled page on each step.
template <class Step> int StepsTaken(COrlImageView* view, Step step) {
    // The step that changes nothing is not counted; -1 means that 40 steps did not reach a limit.
    for (int steps = 0; steps < 40; ++steps) {
        const CSize before = view->GetTotalSize();
        step();
        if (view->GetTotalSize() == before)
            return steps;
    }
    return -1;
}

TEST_F(ImageViewTest, ZoomStepsStopAtTheirLimits) {
    view->OpenImage(Page("a.png", 600, 800));
    view->DrawImage();
    // After 9 steps the height is 800 x 1.2^9, about 4128 and still below 4800, so a tenth is
    // taken and gives about 4953; the next is refused.
    EXPECT_EQ(StepsTaken(view, [&] { view->OnZoomOut(); }), 10);
    EXPECT_GE(view->GetTotalSize().cy, 4800);

    view->OpenImage(Page("a.png", 600, 800));
    view->DrawImage();
    EXPECT_EQ(view->GetTotalSize(), CSize(600, 800));
    // After 16 steps the factor is about 0.054, so one more is allowed; it gives about 0.0451,
    // below 0.05, and sides of 27 and 36.
    EXPECT_EQ(StepsTaken(view, [&] { view->OnZoomIn(); }), 17);
    EXPECT_EQ(view->GetTotalSize(), CSize(27, 36));
}

TEST_F(ImageViewTest, OpenImageListsEachPathOnceAndStartsOverAtActualSize) {
    const CString lower = Page("page.png", 100, 80);
    const CString upper = Page("PAGE.png", 100, 80);
    EXPECT_EQ(view->OpenImage(lower), 1);
    // Changes the factor, so that the probes below can show that opening starts over.
    view->OnZoomOut();
    // The name differs only in case, so it counts as listed already and the first spelling stays.
    EXPECT_EQ(view->OpenImage(upper), 0);
    ASSERT_EQ(view->m_strPaths.GetSize(), 1);
    EXPECT_EQ(view->m_strPaths[0], lower);

    // Loaded but not rendered: a white area of the page's own size, centred.
    const QImage shown = Shown(*view);
    // A 100 x 80 page centred in 500 x 400 covers 200 to 299 across and 160 to 239 down.
    EXPECT_EQ(shown.pixelColor(200, 160), kWhite);
    EXPECT_EQ(shown.pixelColor(299, 239), kWhite);
    EXPECT_EQ(shown.pixelColor(300, 239), kGrey);
    EXPECT_EQ(shown.pixelColor(199, 160), kGrey);
}

TEST_F(ImageViewTest, FitPageRendersThePageAtTheTopLeft) {
    view->OpenImage(Page("wide.png", 100, 50));
    view->OnFitPage();
    const QImage shown = Shown(*view);
    EXPECT_EQ(shown.pixelColor(0, 0), kPage);
    // The ratios are 5 and 8; the smaller makes the page 500 x 250, so row 249 is its last.
    EXPECT_EQ(shown.pixelColor(499, 249), kPage);
    EXPECT_EQ(shown.pixelColor(250, 250), kGrey);
}

TEST_F(ImageViewTest, CentredStylePlacesThePageWithEqualMargins) {
    view->OpenImage(Page("small.png", 200, 150));
    view->DrawImage();
    QImage shown = Shown(*view);
    // Margins of (500 - 200) / 2 = 150 and (400 - 150) / 2 = 125 put the last page pixel at 349,
    // 274.
    EXPECT_EQ(shown.pixelColor(150, 125), kPage);
    EXPECT_EQ(shown.pixelColor(349, 274), kPage);
    EXPECT_EQ(shown.pixelColor(149, 125), kGrey);
    EXPECT_EQ(shown.pixelColor(150, 124), kGrey);
    EXPECT_EQ(shown.pixelColor(350, 274), kGrey);
    EXPECT_EQ(view->GetTotalSize(), CSize(500, 400));

    view->OpenImage(Page("broad.png", 600, 100));
    view->DrawImage();
    shown = Shown(*view);
    const int middle = Client().Height() / 2;
    EXPECT_EQ(shown.pixelColor(50, middle), kPage);
    EXPECT_EQ(shown.pixelColor(49, middle), kGrey);
    // The page's 600 plus a margin of |500 - 600| / 2 = 50 on each side.
    EXPECT_EQ(view->GetTotalSize().cx, 700);
}

TEST_F(ImageViewTest, BottomRightStyleCutsOffALargePageAtTheTopLeft) {
    view->SetShowStyle(2);
    view->OpenImage(Page("large.png", 800, 600, QColor(0, 255, 0)));
    view->DrawImage();
    const QImage shown = Shown(*view);
    const CRect client = Client();
    // The page's bottom right corner meets the window's, so the green patch shows 5 pixels in but
    // no longer 15 pixels in.
    EXPECT_EQ(shown.pixelColor(client.Width() - 5, client.Height() - 5), QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(client.Width() - 15, client.Height() - 15), kPage);
    EXPECT_EQ(shown.pixelColor(0, 0), kPage);
}

TEST_F(ImageViewTest, FitWidthAndHeightKeepTheCentredStyle) {
    view->OpenImage(Page("landscape.png", 200, 100));
    view->OnFitWidth();
    QImage shown = Shown(*view);
    EXPECT_EQ(shown.pixelColor(250, 74), kGrey);
    // Scaled by 2.5 the page is 500 x 250, which leaves (400 - 250) / 2 = 75 rows above it.
    EXPECT_EQ(shown.pixelColor(250, 75), kPage);

    view->OpenImage(Page("portrait.png", 100, 200));
    view->OnFitHeight();
    shown = Shown(*view);
    EXPECT_EQ(shown.pixelColor(149, 200), kGrey);
    // Scaled by 400 / 200 = 2 the page is 200 wide, which leaves 150 columns to its left.
    EXPECT_EQ(shown.pixelColor(150, 200), kPage);
}

TEST_F(ImageViewTest, ClearImageIsHarmlessTwiceAndAFitShowsThePageAgain) {
    view->OpenImage(Page("wide.png", 100, 50));
    view->OnFitPage();
    view->ClearImage();
    EXPECT_EQ(Shown(*view).pixelColor(10, 10), kGrey);
    view->ClearImage();
    EXPECT_EQ(view->m_strPaths.GetSize(), 0);
    // Clearing has emptied the path list, yet a fit command brings the page back.
    view->OnFitPage();
    EXPECT_EQ(Shown(*view).pixelColor(10, 10), kPage);
}

TEST_F(ImageViewTest, AnUnreadableFileLeavesOnlyTheBackground) {
    // The result of 1 says that the path is new in the list, not that the file could be read.
    EXPECT_EQ(view->OpenImage(CString(dir.filePath("missing.png"))), 1);
    view->OnFitPage();
    const QImage shown = Shown(*view);
    EXPECT_EQ(shown.pixelColor(0, 0), kGrey);
    EXPECT_EQ(shown.pixelColor(250, 200), kGrey);
}

} // namespace
