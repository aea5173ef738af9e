/*
 * Shows generated PDF files in a real, visible view and judges the result by the colour of single
 * pixels grabbed from its viewport. The fixture gives every test its own view and temporary
 * folder, so no loaded document or scroll position carries over. The tests rely on the fixture
 * pages being black in the upper half and white in the lower.
 */
#include "PdfFixtures.h"
#include "PdfPageView.h"

#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PdfPageViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PdfFixtures::ensureApplication(); }

    void SetUp() override {
        // 416 pixels less an 8 pixel margin on both sides leave the 400 that the pixel positions
        // below count on.
        view.resize(416, 600);
        view.show();
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QImage shown() { return view.viewport()->grab().toImage(); }

    QTemporaryDir dir;
    PdfPageView view;
};

TEST_F(PdfPageViewTest, ShowsTheFirstPageFittedToTheWidth) {
    PdfFixtures::writeDocument(path("two.pdf"), 2);
    ASSERT_TRUE(view.loadFile(path("two.pdf")));
    EXPECT_EQ(view.filePath(), path("two.pdf"));
    EXPECT_EQ(view.pageCount(), 2);
    const QImage image = shown();
    // The page is 400 pixels wide at 8 pixels from the edges: black above its middle, white below.
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::black));
    // In whole numbers 400 * 842 / 595 is a page height of 566, three quarters of it 424, so row
    // 432 is sampled.
    EXPECT_EQ(image.pixelColor(200, 8 + 400 * 842 / 595 * 3 / 4), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(2, 100), QColor(Qt::black));
}

TEST_F(PdfPageViewTest, ScrollsThroughPagesAndBackToTheFirst) {
    PdfFixtures::writeDocument(path("three.pdf"), 3);
    ASSERT_TRUE(view.loadFile(path("three.pdf")));
    QScrollBar* bar = view.verticalScrollBar();
    EXPECT_GT(bar->maximum(), view.viewport()->height());
    bar->setValue(bar->maximum());
    // The bottom of the last page is white.
    EXPECT_EQ(shown().pixelColor(200, view.viewport()->height() - 20), QColor(Qt::white));
    view.showFirstPage();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(shown().pixelColor(200, 100), QColor(Qt::black));
}

TEST_F(PdfPageViewTest, RefusedFilesLeaveTheControlEmpty) {
    PdfFixtures::writeDocument(path("good.pdf"), 1);
    PdfFixtures::writePasswordProtected(path("locked.pdf"));
    PdfFixtures::writeBytes(path("corrupt.pdf"),
                            QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog") + QByteArray(300, '\xff'));
    PdfFixtures::writeBytes(path("empty.pdf"), QByteArray());
    for (const char* name : {"missing.pdf", "locked.pdf", "corrupt.pdf", "empty.pdf"}) {
        // Loading a good file before every refusal proves that the failed load clears a document
        // already shown.
        ASSERT_TRUE(view.loadFile(path("good.pdf")));
        EXPECT_FALSE(view.loadFile(path(name))) << name;
        EXPECT_EQ(view.filePath(), QString()) << name;
        EXPECT_EQ(view.pageCount(), 0) << name;
        EXPECT_NE(shown().pixelColor(200, 100), QColor(Qt::black)) << name;
    }
}

} // namespace
