/*
 * Drives the thumbnail strip in a real window and judges it by its rendered pixels, scroll size
 * and message boxes. Picture files go to a temporary directory and then to OnAddImage; in the
 * grabbed image blue or green marks a picture, red the selection frame and grey the background.
 * Rows are 180 pixels high, so unscrolled row n starts at y = 180n.
 */
#include "ViewFixtures.h"

#include <viewlib/CThumbnailView.h>

#include <classlib/CMemoryException.h>

#include <gtest/gtest.h>

namespace {

using ViewFixtures::kGrey;
using ViewFixtures::Shown;

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);
const QColor kRed(255, 0, 0);

// bottom is exclusive and the range is cut to the image; an empty range gives false. The match is
// exact, so a blended red does not count.
bool HasRed(const QImage& image, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kRed)
                return true;
    return false;
}

// An empty range gives true, so the strip must be tall enough for the rows being checked.
bool AllGrey(const QImage& image, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kGrey)
                return false;
    return true;
}

class ThumbnailViewTest : public ::testing::Test {
protected:
    void SetUp() override { strip = MakeStrip(140, 1000); }

    CThumbnailView* MakeStrip(int width, int height) {
        auto* created = static_cast<CThumbnailView*>(RUNTIME_CLASS(CThumbnailView)->CreateObject());
        created->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), host.get(), 1);
        return created;
    }

    CString Picture(const char* name, int width, int height, QColor colour) {
        return CString(ViewFixtures::WriteImage(dir, QString::fromUtf8(name), width, height, colour));
    }

    void Click(int y) { strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, y)); }

    QTemporaryDir dir;
    ViewFixtures::HostWindow host;
    CThumbnailView* strip = nullptr; // belongs to its window
};

TEST_F(ThumbnailViewTest, AnEmptyStripShowsTheBackgroundOnly) {
    const QImage shown = Shown(*strip);
    EXPECT_TRUE(AllGrey(shown, 0, shown.height()));
    EXPECT_EQ(strip->GetTotalSize().cy, 0);
}

TEST_F(ThumbnailViewTest, PicturesSitInTheirCellsWithTheSelectedOneFramed) {
    strip->OnAddImage(Picture("wide.png", 150, 106, kBlue));
    strip->OnAddImage(Picture("tall.png", 106, 150, kGreen));
    const QImage shown = Shown(*strip);

    // Row 0, 150x106: drawn at (5, 34), 128x90, not selected.
    EXPECT_EQ(shown.pixelColor(5, 34), kBlue);
    // The drawn area ends at 5 + 128 - 1 = 132 and 34 + 90 - 1 = 123; the four greys below lie one
    // pixel outside it.
    EXPECT_EQ(shown.pixelColor(132, 123), kBlue);
    EXPECT_EQ(shown.pixelColor(4, 60), kGrey);
    EXPECT_EQ(shown.pixelColor(133, 60), kGrey);
    EXPECT_EQ(shown.pixelColor(60, 33), kGrey);
    EXPECT_EQ(shown.pixelColor(60, 124), kGrey);
    EXPECT_FALSE(HasRed(shown, 0, 180));

    // Row 1, 106x150: drawn at (16, 185), 106x150, selected, caption at (15, 340).
    EXPECT_EQ(shown.pixelColor(16, 185), kGreen);
    EXPECT_EQ(shown.pixelColor(121, 334), kGreen);
    // The frame lies one pixel outside the picture: 16 - 1 = 15 on the left, 16 + 106 = 122 on the
    // right, 185 - 1 = 184 above.
    EXPECT_EQ(shown.pixelColor(15, 250), kRed);
    EXPECT_EQ(shown.pixelColor(122, 250), kRed);
    EXPECT_EQ(shown.pixelColor(60, 184), kRed);
    EXPECT_EQ(shown.pixelColor(10, 250), kGrey);
    EXPECT_NE(shown.pixelColor(15, 340), kGrey);
    EXPECT_EQ(shown.pixelColor(14, 340), kGrey);
    EXPECT_EQ(shown.pixelColor(15, 339), kGrey);
    EXPECT_EQ(strip->GetTotalSize(), CSize(128, 360));
}

TEST_F(ThumbnailViewTest, AnUnreadableFileAddsABlankSelectedRow) {
    strip->OnAddImage(Picture("wide.png", 150, 106, kBlue));
    strip->OnAddImage(CString(dir.filePath("missing.png")));
    const QImage shown = Shown(*strip);
    EXPECT_EQ(shown.pixelColor(5, 34), kBlue);
    // The newest row takes the selection, so row 0 loses its frame, and a row without a picture
    // draws none.
    EXPECT_FALSE(HasRed(shown, 0, shown.height()));
    EXPECT_TRUE(AllGrey(shown, 180, 360));
    EXPECT_EQ(strip->IsThumbImageEmpty(1), 1);
    EXPECT_EQ(strip->IsThumbImageEmpty(0), 0);
}

TEST_F(ThumbnailViewTest, AClickSelectsTheRowUnderItInContentCoordinates) {
    strip = MakeStrip(140, 400);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        strip->OnAddImage(Picture(name, 150, 106, kBlue));
    // Row 0 ends at 179 and row 1 begins at 180, so the two clicks test both sides of the
    // boundary.
    Click(179);
    EXPECT_TRUE(HasRed(Shown(*strip), 0, 180));
    Click(180);
    QImage shown = Shown(*strip);
    EXPECT_FALSE(HasRed(shown, 0, 180));
    EXPECT_TRUE(HasRed(shown, 180, 360));

    // Five rows are 900 high in a 400-high view, so 360 can be reached. The click at 10 then means
    // content position 370, and 370 / 180 = 2 selects the row now at the top.
    strip->ScrollToPosition(CPoint(0, 360));
    Click(10);
    shown = Shown(*strip);
    EXPECT_TRUE(HasRed(shown, 0, 180));
    EXPECT_EQ(shown.pixelColor(5, 34), kBlue);
}

TEST_F(ThumbnailViewTest, ClearImageThenAddSelectsTheFirstRowAgain) {
    strip->OnAddImage(Picture("a.png", 150, 106, kBlue));
    strip->OnAddImage(Picture("b.png", 150, 106, kBlue));
    strip->ClearImage();
    EXPECT_TRUE(AllGrey(Shown(*strip), 0, 1000));
    strip->OnAddImage(Picture("c.png", 150, 106, kBlue));
    const QImage shown = Shown(*strip);
    EXPECT_TRUE(HasRed(shown, 0, 180));
    EXPECT_EQ(strip->GetTotalSize().cy, 180);
}

TEST_F(ThumbnailViewTest, ABadIndexIsReportedAndThrown) {
    ViewFixtures::MessageBoxCatcher boxes;
    strip->OnAddImage(Picture("a.png", 150, 106, kBlue));
    // With one picture the valid index is 0; -1 and 1 are its neighbours outside the range.
    for (int index : {-1, 1}) {
        bool thrown = false;
        try {
            strip->IsThumbImageEmpty(index);
        } catch (CMemoryException* pError) {
            thrown = true;
            // Thrown by pointer in the MFC manner, so the handler has to free it.
            pError->Delete();
        }
        EXPECT_TRUE(thrown) << index;
    }
    ASSERT_EQ(boxes.seen().size(), 2u);
    for (const auto& seen : boxes.seen())
        EXPECT_EQ(seen.text, QString::fromUtf16(u"指定获取缩略图片的索引超出作用域!"));
}

} // namespace
