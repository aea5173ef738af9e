// Scans from SANE's virtual "test" device through the library's C interface.
#include "NoticeWatch.h"
#include "ScanRun.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace twscan::test;

namespace {

std::string settings(const std::string& scan, const std::string& deviceOptions = "") {
    return testDeviceSettings(scan, deviceOptions);
}

// There are 25.4 mm to the inch, so 50 mm at 200 dpi is 393.7 pixels. The result is not rounded,
// which is why callers compare it with a tolerance.
double pixelsFor(double mm, double dpi) {
    return mm * dpi / 25.4;
}

TEST(TestDeviceScan, FeederDeliversTenColourPagesThenReportsNoPaper) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=colour\nsource=feeder\nresolution=25"));
    const ScanRun run = runScan(folder);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.pages, 10);
    EXPECT_FALSE(run.paperLeft);
    // The count must hold before the loop, which opens pages 1 to 10 by number.
    ASSERT_EQ(folder.pageFiles().size(), 10u);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(readTiffPage(folder.pagePath(n)).samplesPerPixel, 3) << n;
}

TEST(TestDeviceScan, FlatbedDeliversOnePage) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=grey\nsource=flatbed\nresolution=25"));
    const ScanRun run = runScan(folder);
    EXPECT_EQ(run.pages, 1);
    EXPECT_FALSE(run.paperLeft);
    // Comparing the whole list, not just its size, also catches a leftover temporary file or a
    // wrongly numbered page.
    EXPECT_EQ(folder.pageFiles(), std::vector<std::string>{"00001.tif"});
}

TEST(TestDeviceScan, SaveTimeIsPositiveAfterAPage) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=colour\nresolution=100"));
    const ScanRun run = runScan(folder);
    // An ASSERT, because the next line indexes the first element and would read past an empty
    // list.
    ASSERT_EQ(run.saveTimes.size(), 1u);
    EXPECT_GT(run.saveTimes[0], 0.0f);
}

TEST(TestDeviceScan, InformationBlockDescribesTheOpenScan) {
    ScratchFolder folder;
    folder.writeSettings(
        settings("mode=bw\nresolution=150\nsource=feeder\nleft=10\ntop=20\nwidth=50\nheight=60"));
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    unsigned char info[TWSCAN_INFO_BYTES];
    ASSERT_TRUE(TwainGetDSInfo(info));
    // The block has been copied into a local buffer by now, so the scan can be closed before the
    // fields are checked.
    TwainScanEnd();
    // Reads a little-endian 32-bit field: bytes E8 03 00 00 give 232 + 3 * 256 = 1000. The top
    // byte is made unsigned before its shift, since a value of 128 or more moved up 24 places does
    // not fit a signed int.
    auto at = [&info](int offset) {
        return static_cast<std::int32_t>(info[offset] | info[offset + 1] << 8 | info[offset + 2] << 16 |
                                         static_cast<std::uint32_t>(info[offset + 3]) << 24);
    };
    EXPECT_EQ(at(0), TWSCAN_INFO_MAGIC);
    EXPECT_EQ(at(4), TWSCAN_KIND_BW);
    EXPECT_EQ(at(8), 1);
    EXPECT_EQ(at(12), 150);
    EXPECT_EQ(at(20), TWSCAN_SOURCE_FEEDER);
    // The area is given as edges in hundredths of a millimetre, not as a size: left 10 mm is 1000
    // and top 20 mm is 2000, then right is 10 + 50 = 60 mm or 6000, and bottom is 20 + 60 = 80 mm
    // or 8000.
    EXPECT_EQ(at(24), 1000);
    EXPECT_EQ(at(28), 2000);
    EXPECT_EQ(at(32), 6000);
    EXPECT_EQ(at(36), 8000);
    EXPECT_STREQ(reinterpret_cast<const char*>(info + TWSCAN_INFO_DEVICE_OFFSET), "test:0");
}

// The device's own section of the settings file reaches the scan; what the device does not take is
// skipped with one note, and the same file does not repeat the note at the next scan.
TEST(TestDeviceScan, StoredOptionsReachTheScanAndRefusedOnesAreReportedOnce) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=colour\nresolution=30\nwidth=40\nheight=40",
                                  "test-picture=Color pattern\nno-such-option=1\nppl-loss=500"));
    // Taking the notices also clears them, so whatever earlier tests left behind does not count
    // towards the single notice expected below.
    takeNotices();
    ASSERT_EQ(runScan(folder).pages, 1);
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("no-such-option=1")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("ppl-loss=500")) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains("test-picture")) << notices[0].toStdString();
    const TiffPage page = readTiffPage(folder.pagePath(1));
    ASSERT_TRUE(page.ok);
    // Colour in the page proves that the stored picture option reached the device, whose picture
    // is otherwise solid black. At 30 dpi a 40 mm side is about 47 pixels, so more than roughly
    // 550 coloured pixels are needed.
    EXPECT_GT(colouredPixels(page), page.width * page.height / 4);

    // The settings file is left untouched between the two runs; rewriting it here would no longer
    // test that the note stays silent for the same file.
    EXPECT_EQ(runScan(folder, 2).pages, 1);
    EXPECT_TRUE(takeNotices().isEmpty());
}

struct FormatCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::string scan;
    std::string deviceOptions;
    // From here on the fields are what the written page must show, not what was asked of the
    // device: a case that asks for depth 16 still expects 8 bits.
    std::uint16_t bits;
    std::uint16_t samples;
    std::uint16_t photometric;
    std::uint16_t compression;
    double widthMm;
    double heightMm; // 0: a hand scanner, whose height is not known in advance
    int dpi;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class PageFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PageFormatTest, PageHasTheDepthSizeAndResolutionOfTheScan) {
    const FormatCase& c = GetParam();
    ScratchFolder folder;
    folder.writeSettings(settings(c.scan, c.deviceOptions));
    ASSERT_EQ(runScan(folder).pages, 1);
    const TiffPage page = readTiffPage(folder.pagePath(1));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.bitsPerSample, c.bits);
    EXPECT_EQ(page.samplesPerPixel, c.samples);
    EXPECT_EQ(page.photometric, c.photometric);
    EXPECT_EQ(page.compression, c.compression);
    // One pixel of tolerance covers the rounding of a size that is seldom a whole number of
    // pixels.
    EXPECT_NEAR(page.width, pixelsFor(c.widthMm, c.dpi), 1.0);
    if (c.heightMm > 0)
        EXPECT_NEAR(page.height, pixelsFor(c.heightMm, c.dpi), 1.0);
    else
        EXPECT_GT(page.height, 0u);
    EXPECT_FLOAT_EQ(page.xDpi, c.dpi);
    EXPECT_FLOAT_EQ(page.yDpi, c.dpi);
}

// The 16-bit cases expect 8 bits per sample in the file, and three-pass colour expects the same
// layout as ordinary colour. Black-and-white expects Group 4 compression with zero as white, so a
// set bit is ink. The hand scanner cases set no width and expect 110 mm.
INSTANTIATE_TEST_SUITE_P(
    Formats, PageFormatTest,
    testing::Values(FormatCase{"bw", "mode=bw\nresolution=200\nwidth=50\nheight=40", "", 1, 1,
                               PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 50, 40, 200},
                    FormatCase{"grey", "mode=grey\nresolution=150\nwidth=80\nheight=30", "", 8, 1,
                               PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 80, 30, 150},
                    FormatCase{"colour",
                               "mode=colour\nresolution=100\nleft=20\ntop=30\nwidth=100\nheight=120", "", 8,
                               3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 100, 120, 100},
                    FormatCase{"grey16", "mode=grey\nresolution=75\nwidth=60\nheight=60", "depth=16", 8, 1,
                               PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 60, 60, 75},
                    FormatCase{"colour16", "mode=colour\nresolution=75\nwidth=60\nheight=60", "depth=16", 8,
                               3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 60, 60, 75},
                    FormatCase{"threePass", "mode=colour\nresolution=60\nwidth=70\nheight=50",
                               "three-pass=true", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 70, 50, 60},
                    FormatCase{"handScannerGrey", "mode=grey\nresolution=50", "hand-scanner=true", 8, 1,
                               PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 110, 0, 50},
                    FormatCase{"handScannerBw", "mode=bw\nresolution=50", "hand-scanner=true", 1, 1,
                               PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 110, 0, 50}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Three colour bands, each after its own start, must give the page that one pass gives.
TEST(TestDeviceScan, ThreePassPageMatchesTheSinglePassPage) {
    // The page is read into memory before the scratch folder goes out of scope. The check inside
    // is an EXPECT because GoogleTest's ASSERT macros return without a value, which a lambda that
    // returns a page cannot do.
    auto scanPage = [](const std::string& options) {
        ScratchFolder folder;
        folder.writeSettings(
            settings("mode=colour\nresolution=40", "test-picture=Color pattern\n" + options));
        EXPECT_EQ(runScan(folder).pages, 1) << options;
        return readTiffPage(folder.pagePath(1));
    };
    const TiffPage single = scanPage("three-pass=false");
    const TiffPage threePass = scanPage("three-pass=true");
    ASSERT_TRUE(single.ok);
    ASSERT_EQ(threePass.height, single.height);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel rows of both pages.
    EXPECT_TRUE(threePass.rows == single.rows);
}

// The "test" device's black-and-white is grey at depth 1; its pixels must come out as ink on paper.
TEST(TestDeviceScan, BlackAndWhitePagesCarryInkWhereTheScanIsBlack) {
    struct Case {
        const char* picture;
        // The part of the page that must be ink: 1.0 for every pixel, 0.0 for none. With just
        // these two values the expected count is exact and needs no tolerance.
        double inkShare;
    };
    for (const Case c : {Case{"Solid black", 1.0}, Case{"Solid white", 0.0}}) {
        ScratchFolder folder;
        folder.writeSettings(settings("mode=bw\nresolution=100\nwidth=30\nheight=30",
                                      std::string("test-picture=") + c.picture));
        ASSERT_EQ(runScan(folder).pages, 1) << c.picture;
        const TiffPage page = readTiffPage(folder.pagePath(1));
        ASSERT_TRUE(page.ok);
        // At 100 dpi a 30 mm side is about 118 pixels, so the black page needs some 13,900 ink
        // pixels and the white page none. Swapped polarity would fail both cases.
        EXPECT_EQ(inkPixels(page), static_cast<std::size_t>(c.inkShare * page.width * page.height))
            << c.picture;
    }
}

// A grid of black and white squares: black-and-white pages have ink exactly where grey pages are dark.
TEST(TestDeviceScan, BlackAndWhiteInkMatchesTheDarkPixelsOfGrey) {
    auto darkShare = [](const char* mode) {
        ScratchFolder folder;
        folder.writeSettings(settings(std::string("mode=") + mode + "\nresolution=100\nwidth=30\nheight=30",
                                      "test-picture=Grid"));
        EXPECT_EQ(runScan(folder).pages, 1);
        const TiffPage page = readTiffPage(folder.pagePath(1));
        EXPECT_TRUE(page.ok);
        std::size_t dark = 0;
        // The depth of the page read back decides how to count: ink bits at depth 1, otherwise
        // samples in the darker half, 0 to 127.
        if (page.bitsPerSample == 1)
            dark = inkPixels(page);
        else
            for (const auto& row : page.rows)
                dark += std::count_if(row.begin(), row.end(), [](std::uint8_t v) { return v < 128; });
        return double(dark) / (double(page.width) * page.height);
    };
    const double grey = darkShare("grey");
    // The grey share must lie well away from both ends first, or two blank or two solid pages
    // would agree below and prove nothing.
    EXPECT_GT(grey, 0.2);
    EXPECT_LT(grey, 0.8);
    EXPECT_NEAR(darkShare("bw"), grey, 0.01);
}

// The parameter is the name of a SANE status, handed unchanged to the device as the value of its
// read-return-value option.
class ReadFaultTest : public testing::TestWithParam<const char*> {};

TEST_P(ReadFaultTest, EndsThePageWithNoFileAndKeepsEarlierPages) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=colour\nresolution=50\nsource=flatbed"));
    // A good page comes first, so that the faulty scan has an existing file it could damage.
    ASSERT_EQ(runScan(folder).pages, 1);
    const std::string earlier = fileContents(folder.pagePath(1));

    // The "test" device's reader thread can hang when it is cancelled while it still works, so the
    // faulty page is small enough for the thread to hand all of it to the pipe and end before the
    // library cancels the page.
    folder.writeSettings(
        settings("mode=grey\nresolution=25\nsource=feeder", std::string("read-return-value=") + GetParam()));
    // The library is called step by step here, not through runScan, so that the wait can be placed
    // between the paper check and the read that meets the fault.
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    ASSERT_EQ(TwainHavePaper(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto record = scanRecord(folder.pagePath(2));
    EXPECT_EQ(TwainScanImage(record.data()), 0);
    // After a failed page no paper is reported, so a caller that loops while there is paper stops.
    EXPECT_EQ(TwainHavePaper(), 0);
    TwainScanEnd();
    EXPECT_EQ(folder.pageFiles(), std::vector<std::string>{"00001.tif"});
    // The byte-for-byte comparison shows that the first page was not rewritten, which its presence
    // in the list alone would not.
    EXPECT_EQ(fileContents(folder.pagePath(1)), earlier);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ReadFaultTest,
                         testing::Values("SANE_STATUS_JAMMED", "SANE_STATUS_COVER_OPEN",
                                         "SANE_STATUS_IO_ERROR", "SANE_STATUS_NO_DOCS",
                                         "SANE_STATUS_CANCELLED"));

TEST(TestDeviceScan, RefusesNameFieldsWithoutTerminatorOrValidUtf8) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=grey\nresolution=25\nsource=feeder"));
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    const std::string dir = folder.pagesFolder() + "/";

    // The name field is the first 128 bytes of the record. The folder path is followed by letters
    // up to its very end: a 40-byte path gets 88 of them. The path must be shorter than 128 bytes,
    // or the subtraction wraps round. The bytes after the field stay zero, so a reader that ran
    // past it would find a terminator there.
    std::array<unsigned char, 204> unterminated{};
    std::memcpy(unterminated.data(), dir.data(), dir.size());
    std::memset(unterminated.data() + dir.size(), 'a', 128 - dir.size());
    EXPECT_EQ(TwainScanImage(unterminated.data()), 0);

    // The first four are malformed UTF-8 in different ways: an overlong form of the slash, an
    // encoded surrogate, a continuation byte with no lead, and a three-byte character cut short
    // after two.
    for (const std::string& bad : {std::string("\xC0\xAF.tif"), std::string("\xED\xA0\x80.tif"),
                                   std::string("\x80.tif"), std::string("\xE4\xB8.tif"), std::string("")}) {
        auto record = scanRecord(bad.empty() ? "" : dir + bad);
        EXPECT_EQ(TwainScanImage(record.data()), 0);
    }
    EXPECT_TRUE(folder.pageFiles().empty());

    // A good name after the refusals still scans: nothing was taken from the feeder.
    auto good = scanRecord(dir + "\xE6\x89\xAB.tif");
    EXPECT_EQ(TwainScanImage(good.data()), 1);
    TwainScanEnd();
    EXPECT_EQ(folder.pageFiles().size(), 1u);
}

TEST(TestDeviceScan, ScanEndIsSafeTwiceAndEndsTheScan) {
    ScratchFolder folder;
    folder.writeSettings(settings("mode=grey\nresolution=25\nsource=feeder"));
    ASSERT_TRUE(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(TwainScanEnd(), 1);
    // Nothing is open any more, yet the call still reports success, so callers need not track
    // whether they have already ended the scan.
    EXPECT_EQ(TwainScanEnd(), 1);
    auto record = scanRecord(folder.pagePath(1));
    // Neither a page nor paper is available once the scan has ended, even though no sheet was
    // taken from the feeder.
    EXPECT_EQ(TwainScanImage(record.data()), 0);
    EXPECT_EQ(TwainHavePaper(), 0);
    EXPECT_TRUE(folder.pageFiles().empty());
}

TEST(TestDeviceScan, UsesTheDeviceNamedInTheEnvironment) {
    ScratchFolder folder;
    // The file names a backend that does not exist, so a page can be delivered only if the
    // environment takes precedence over it.
    folder.writeSettings(testDeviceSettings("device=no-such-backend:0\nmode=grey\nresolution=25"));
    setenv("TWSCAN_DEVICE", "test:1", 1);
    const ScanRun run = runScan(folder);
    // The environment belongs to the whole process, so the variable is removed before the checks
    // and later tests go back to the device in their own settings.
    unsetenv("TWSCAN_DEVICE");
    EXPECT_EQ(run.pages, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(run.info.data() + TWSCAN_INFO_DEVICE_OFFSET), "test:1");
}

} // namespace
