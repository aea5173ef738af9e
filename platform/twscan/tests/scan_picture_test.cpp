// The fault backend's feeder of pictures: given PNG files come out as pages, in the mode asked for.
#include "FaultBackend.h"
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace twscan::test;

namespace {

// The luminance is about 36 for ink and 212 for paper, well to either side of the backend's
// threshold of 128, so bw has one right answer for both. The three channels differ, so a swapped
// channel order shows in colour mode.
const QRgb kInk = qRgb(20, 30, 110);
const QRgb kPaper = qRgb(250, 210, 120);

// Left half ink, right half paper, with a band of every grey level across the middle.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The band's channels run differently, for example 10, 245, 70 at x = 10, so a shifted row or
    // mixed-up channels show there.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y == height / 2 ? qRgb(x % 256, 255 - x % 256, 7 * x % 256)
                                                 : x < width / 2 ? kInk : kPaper);
    return image;
}

struct Picture {
    const char* name;
    int width;
    int height;
    int dpi;
};

// Written out of name order; the text file is no picture.
const Picture kPictures[] = {{"02.png", 90, 40, 150}, {"01.png", 64, 80, 150}, {"10.png", 33, 20, 150}};
// Page n is expected to be entry n - 1; a change to kPictures has to be carried over here.
const Picture* const kInNameOrder[] = {&kPictures[1], &kPictures[0], &kPictures[2]};

// Must exist before the scan starts, because its constructor writes the files and points the
// backend at them through the environment. The destructor body runs before m_dir is destroyed, so
// the variable is gone before the folder is.
class PictureFolder {
public:
    PictureFolder() {
        for (const Picture& p : kPictures) {
            QImage image = picture(p.width, p.height);
            // PNG stores whole pixels per metre: 150 / 0.0254 = 5905.5 becomes 5906, which the
            // backend rounds back to exactly 150 dpi.
            image.setDotsPerMeterX(std::lround(p.dpi / 0.0254));
            image.setDotsPerMeterY(std::lround(p.dpi / 0.0254));
            EXPECT_TRUE(image.save(path(p.name)));
        }
        QFile notes(path("notes.txt"));
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        setenv("ORLFAULT_PICTURES", m_dir.path().toLocal8Bit().constData(), 1);
    }
    ~PictureFolder() { unsetenv("ORLFAULT_PICTURES"); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
};

int luminance(QRgb c) {
    return static_cast<int>(std::lround(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)));
}

bool ink(const TiffPage& page, std::uint32_t x, std::uint32_t y) {
    // The leftmost pixel is the top bit and a set bit is ink: x = 9 is mask 0x40 of byte 1.
    return page.rows[y][x / 8] & (0x80u >> (x % 8));
}

// The caller checks the page's width and height first, since the rows are indexed here by the size
// of the wanted image.
void expectPagePixels(const TiffPage& page, const QImage& want, const char* mode) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb c = want.pixel(x, y);
            const auto* row = page.rows[y].data();
            if (std::string(mode) == "colour") {
                ASSERT_EQ(qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]), c) << x << "," << y;
            } else if (std::string(mode) == "grey") {
                // One level of tolerance, because the backend rounds whole-number weights and
                // luminance() here works in floating point.
                ASSERT_NEAR(row[x], luminance(c), 1) << x << "," << y;
            } else if (c == kInk || c == kPaper) {
                // The band is left out in bw, as its colours can lie close to the threshold.
                ASSERT_EQ(ink(page, x, y), c == kInk) << x << "," << y;
            }
        }
}

class PictureFeeder : public testing::TestWithParam<const char*> {};

TEST_P(PictureFeeder, DeliversThePngFilesInNameOrderAtTheirSizeInTheModeAskedFor) {
    PictureFolder pictures;
    ScratchFolder folder;
    folder.writeSettings(std::string("[scan]\ndevice=orlfault:0\nsource=feeder\nresolution=300\nmode=") +
                         GetParam() + "\n");
    takeNotices();
    const ScanRun run = runScan(folder);
    // Stops here on a wrong count, as the loop below reads three page files.
    ASSERT_EQ(run.pages, 3);
    EXPECT_TRUE(takeNotices().isEmpty()); // then the feeder is empty: no fault
    const std::uint16_t samples = std::string(GetParam()) == "colour" ? 3 : 1;
    const std::uint16_t bits = std::string(GetParam()) == "bw" ? 1 : 8;
    for (int n = 1; n <= 3; ++n) {
        const Picture& p = *kInNameOrder[n - 1];
        const TiffPage page = readTiffPage(folder.pagePath(n));
        ASSERT_TRUE(page.ok);
        ASSERT_EQ(page.width, static_cast<std::uint32_t>(p.width)) << n;
        ASSERT_EQ(page.height, static_cast<std::uint32_t>(p.height)) << n;
        EXPECT_EQ(page.samplesPerPixel, samples);
        EXPECT_EQ(page.bitsPerSample, bits);
        EXPECT_FLOAT_EQ(page.xDpi, static_cast<float>(p.dpi)) << "the picture's own resolution, not 300";
        // The wanted image is drawn afresh, not read back from the PNG file.
        expectPagePixels(page, picture(p.width, p.height), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureFeeder, testing::Values("bw", "grey", "colour"));

// Pictures in pairs are the two sides of each sheet; a fault hits the page after the good ones.
TEST(PictureFeeder, DuplexSidesComeInNameOrderAndAJamHitsThePageAfterTheGoodOnes) {
    PictureFolder pictures;
    // Two good pages, so the jam falls on the third picture, 10.png, the front of the second
    // sheet.
    FaultEnvironment jam("jam", "read", 2);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nsource=duplex\nmode=grey\n");
    takeNotices();
    const ScanRun run = runScan(folder);
    EXPECT_EQ(run.pages, 2);
    EXPECT_EQ(folder.pageFiles(), (std::vector<std::string>{"00001.tif", "00002.tif"}));
    // The widths tell the pictures apart: 64 is 01.png and 90 is 02.png, although 02.png was
    // written first.
    EXPECT_EQ(readTiffPage(folder.pagePath(1)).width, 64u);
    EXPECT_EQ(readTiffPage(folder.pagePath(2)).width, 90u);
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("jam", Qt::CaseInsensitive)) << notices[0].toStdString();
}

// A file that is no PNG fails its own page with the device's I/O error; the pages before it stay.
TEST(PictureFeeder, AnUnreadablePictureIsAnInputOutputErrorAtItsPage) {
    PictureFolder pictures;
    // The name sorts between 02.png and 10.png, so two good pages come before it.
    QFile broken(pictures.path("05.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A correct PNG signature followed by text that is no chunk, so the file is recognised by name
    // and start but fails while decoding.
    broken.write("\x89PNG\r\n\x1a\n truncated");
    // Closing flushes the bytes to disk before the backend opens the file.
    broken.close();
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nsource=feeder\nmode=colour\n");
    takeNotices();
    const ScanRun run = runScan(folder);
    // 10.png is readable but comes after the broken file, and the scan ends there.
    EXPECT_EQ(run.pages, 2);
    EXPECT_EQ(takeNotices().size(), 1);
}

} // namespace
