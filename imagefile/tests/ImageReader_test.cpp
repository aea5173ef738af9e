// Reading files into records: every source layout ends in bilevel with 1 = black, 8-bit grey levels
// or 24-bit blue-green-red; thumbnails, file information and the frame count.
#include "ImageFixtures.h"
#include "PixelRows.h"

#include <imagefile/CGdiPlusCodec.h>
#include <imagefile/CRasterPage.h>
#include <imagefile/ReadImageFileInfo.h>

#include <classlib/WinGdi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;

// Alpha is the top byte, then red, green and blue. Record rows hold blue first, so kRed appears in
// them as 0, 0, 255.
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kGreen = 0xFF00FF00;
constexpr ARGB kBlue = 0xFF0000FF;

// The scope is declared before the bitmap, so the bitmap is destroyed while the imaging API is
// still started.
std::vector<ARGB> PaletteOf(const std::filesystem::path& file) {
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(fixtures::Utf16(file).c_str());
    return bitmap.GetPaletteEntries();
}

// count is in bytes, not pixels, and must stay within the row's stride.
std::vector<BYTE> RowBytes(const CRasterPageBase& page, int row, int count) {
    return std::vector<BYTE>(page.m_rows[row], page.m_rows[row] + count);
}

// Ink in the same places, written once with black first in the palette and once with white first.
TEST(ImageReaderBilevel, BlackFirstAndWhiteFirstFilesBothLoadWithOneMeaningBlack) {
    // Set bits are the black pixels, in the form the record must end up with.
    const std::vector<BYTE> ink{0b1000'0001, 0b0011'1100};
    fixtures::TempFolder folder;
    struct Variant {
        const char* name;
        ARGB first;
        ARGB second;
        bool inkIsOne;
    };
    for (const Variant v : {Variant{"black-first.tif", kBlack, kWhite, false},
                            Variant{"white-first.tif", kWhite, kBlack, true}}) {
        SCOPED_TRACE(v.name);
        fixtures::Picture picture = fixtures::MakePicture(16, 1, PixelFormat1bppIndexed);
        picture.palette = {v.first, v.second};
        // With black first, index 0 is black, so ink 0x81 is stored as 0x7E and the load has to
        // flip it back. With white first the bits are stored, and must be kept, as they are.
        for (std::size_t i = 0; i < ink.size(); ++i)
            picture.pixels[i] = v.inkIsOne ? ink[i] : static_cast<BYTE>(~ink[i]);
        fixtures::Write(folder.File(v.name), u"image/tiff", picture);
        // If the encoder reordered the palette, both variants would run the same branch and the
        // test would prove nothing.
        ASSERT_EQ(PaletteOf(folder.File(v.name)).front(), v.first) << "the fixture lost its palette order";

        CRasterPage page;
        ASSERT_EQ(page.LoadFromFile(folder.Path(v.name).c_str()), 0);
        EXPECT_EQ(page.m_bitCount, 1u);
        EXPECT_EQ(RowBytes(page, 0, 2), ink);
    }
}

// Index i stands for grey 255 - i, so indices 0, 255, 128 must load as 255, 0, 127. Copying the
// indices unchanged would fail here.
TEST(ImageReaderGrey, ReversedGreyPaletteGivesGreyLevels) {
    fixtures::TempFolder folder;
    fixtures::Picture picture = fixtures::MakePicture(3, 1, PixelFormat8bppIndexed);
    for (ARGB i = 0; i < 256; ++i) {
        const ARGB grey = 255 - i;
        picture.palette.push_back(0xFF000000 | grey << 16 | grey << 8 | grey);
    }
    // Three pixels take a stride of 4; the last byte is filler.
    picture.pixels = {0, 255, 128, 0};
    fixtures::Write(folder.File("grey.tif"), u"image/tiff", picture);

    CRasterPage page;
    ASSERT_EQ(page.LoadFromFile(folder.Path("grey.tif").c_str()), 0);
    EXPECT_EQ(page.m_bitCount, 8u);
    EXPECT_EQ(RowBytes(page, 0, 3), (std::vector<BYTE>{255, 0, 127}));
}

TEST(ImageReaderColour, EightBitColourBecomes24BitsWithPaddedStride) {
    fixtures::TempFolder folder;
    fixtures::Picture picture = fixtures::MakePicture(5, 2, PixelFormat8bppIndexed);
    picture.palette = {kRed, kGreen, kBlue};
    // One coloured entry is enough to make IsGreyPalette fail and select the 24-bit colour copy.
    // Filling up to 256 entries gives every index a colour.
    picture.palette.resize(256, kWhite);
    const std::vector<BYTE> first{0, 1, 2, 1, 0};
    const std::vector<BYTE> second{2, 2, 0, 0, 1};
    std::copy(first.begin(), first.end(), picture.Row(0));
    std::copy(second.begin(), second.end(), picture.Row(1));
    fixtures::Write(folder.File("colour.tif"), u"image/tiff", picture);

    CRasterPage page;
    ASSERT_EQ(page.LoadFromFile(folder.Path("colour.tif").c_str()), 0);
    EXPECT_EQ(page.m_bitCount, 24u);
    // Five pixels need 15 bytes, padded to 16, whereas the 8-bit source row has a stride of 8; the
    // record cannot reuse the lock's stride.
    EXPECT_EQ(page.m_stride, 16);
    EXPECT_EQ(RowBytes(page, 0, 15),
              (std::vector<BYTE>{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    EXPECT_EQ(RowBytes(page, 1, 6), (std::vector<BYTE>{255, 0, 0, 255, 0, 0}));
    // Rows lie in one block, exactly one stride apart.
    EXPECT_EQ(page.m_rows[1], page.m_bits.get() + 16);
}

// A colour file is decoded straight into the record's rows: its pixels, and zeros past them where
// the record's memory held other bytes (the sanitizer build fills new memory).
TEST(ImageReaderColour, TwentyFourBitFileFillsTheRecordsRowsAndZeroesTheirEnds) {
    fixtures::TempFolder folder;
    fixtures::Picture picture = fixtures::MakePicture(5, 2, PixelFormat24bppRGB);
    // No byte value repeats within or between the rows, so swapped channels, shifted pixels or
    // exchanged rows would all be seen.
    for (int i = 0; i < 15; ++i) {
        picture.Row(0)[i] = static_cast<BYTE>(i + 1);
        picture.Row(1)[i] = static_cast<BYTE>(i + 100);
    }
    fixtures::Write(folder.File("colour.tif"), u"image/tiff", picture);

    CRasterPage page;
    fixtures::FillRecord(page, 5, 2, 24, 0xFF);
    ASSERT_EQ(page.LoadFromFile(folder.Path("colour.tif").c_str()), 0);
    EXPECT_EQ(page.m_bitCount, 24u);
    EXPECT_EQ(page.m_stride, 16);
    // The sixteenth byte is the row's filler and must be 0, not the 0xFF the record held before.
    EXPECT_EQ(RowBytes(page, 0, 16),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(RowBytes(page, 1, 16), (std::vector<BYTE>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                                        111, 112, 113, 114, 0}));
}

// A JPEG whose data ends halfway still gives its page: the rows the file holds, blank rows after
// them (the record's memory held other bytes). One whose data ends before its first row does not load.
TEST(ImageReaderColour, JpegCutShortKeepsTheRowsItHoldsAndBlanksTheRest) {
    fixtures::TempFolder folder;
    constexpr INT kHeight = 128;
    fixtures::Picture picture = fixtures::MakePicture(64, kHeight, PixelFormat24bppRGB);
    // Noisy pixels compress badly, so the picture data far outweighs the headers and half of the
    // file ends inside the picture.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
    fixtures::Write(folder.File("whole.jpg"), u"image/jpeg", picture);
    std::ifstream in(folder.File("whole.jpg"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both output streams are temporaries, closed at the end of their statements, so the files are
    // complete before anything loads them.
    std::ofstream(folder.File("cut.jpg"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // 0xFF 0xDA marks the start of a JPEG scan. Twenty bytes from there cover the scan header and
    // at most a few bytes of pixel data, too little for a row.
    std::ofstream(folder.File("header.jpg"), std::ios::binary)
        << bytes.substr(0, bytes.find("\xFF\xDA") + 20);

    CRasterPage whole;
    ASSERT_EQ(whole.LoadFromFile(folder.Path("whole.jpg").c_str()), 0);
    CRasterPage cut;
    fixtures::FillRecord(cut, 64, kHeight, 24, 0xFF);
    ASSERT_EQ(cut.LoadFromFile(folder.Path("cut.jpg").c_str()), 0);
    // The loop below compares whole strides, which makes sense only if both records use the same
    // one.
    ASSERT_EQ(cut.m_stride, whole.m_stride);
    INT kept = 0;
    // Counts the rows from the top that match the whole picture. At the first mismatch the blank
    // part must begin: the check below wants zeros from there to the end, so a partly decoded row
    // would fail.
    while (kept < kHeight && RowBytes(cut, kept, cut.m_stride) == RowBytes(whole, kept, whole.m_stride))
        ++kept;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kHeight);
    for (INT row = kept; row < kHeight; ++row)
        EXPECT_EQ(RowBytes(cut, row, cut.m_stride), std::vector<BYTE>(cut.m_stride, 0)) << "row " << row;

    CRasterPage header;
    // LoadFromFile returns 0 for success and 1 for failure, and a failed load here leaves the
    // record without rows.
    EXPECT_EQ(header.LoadFromFile(folder.Path("header.jpg").c_str()), 1);
    EXPECT_FALSE(header.m_rows);
}

// Calls the table builder directly, with no file: indices 2 to 255 have no entry and read as 0.
TEST(ImageReaderColour, IndicesPastAShortPaletteReadAsBlack) {
    const PaletteTable table = MakePaletteTable({kRed, kGreen});
    EXPECT_EQ(table[1], kGreen);
    EXPECT_EQ(table[2], 0u);
    EXPECT_EQ(table[255], 0u);
}

// An opaque red pixel and a blue one with alpha 128, in blue, green, red, alpha order. The two
// resolutions differ so that a mix-up of x and y is noticed.
fixtures::Picture TranslucentPng() {
    fixtures::Picture picture = fixtures::MakePicture(2, 1, PixelFormat32bppARGB);
    const std::vector<BYTE> bgra{0, 0, 255, 255, 255, 0, 0, 128};
    picture.pixels = bgra;
    picture.xDpi = 96;
    picture.yDpi = 150;
    return picture;
}

TEST(ImageReaderColour, ThirtyTwoBitPngWithAlphaLoadsAs24Bits) {
    fixtures::TempFolder folder;
    fixtures::Picture picture = TranslucentPng();
    fixtures::Write(folder.File("alpha.png"), u"image/png", picture);

    CRasterPage page;
    ASSERT_EQ(page.LoadFromFile(folder.Path("alpha.png").c_str()), 0);
    EXPECT_EQ(page.m_bitCount, 24u);
    EXPECT_EQ(page.m_width, 2);
    // Checks the opaque pixel alone; the bytes of the translucent one depend on how the conversion
    // to 24 bits treats alpha.
    EXPECT_EQ(RowBytes(page, 0, 3), (std::vector<BYTE>{0, 0, 255}));
}

TEST(ImageReaderInfo, ThirtyTwoBitPngLeavesTheDepthAlone) {
    fixtures::TempFolder folder;
    fixtures::Picture picture = TranslucentPng();
    fixtures::Write(folder.File("alpha.png"), u"image/png", picture);
    // The starting values differ from every expected result, so an argument that was not written
    // can be told from one that was.
    int width = -1, height = -1, bitCount = 99, xDpi = -1, yDpi = -1, reserved = 77;
    EXPECT_EQ(
        ReadImageFileInfo(folder.Path("alpha.png").c_str(), width, height, bitCount, xDpi, yDpi, reserved),
        1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    // A 32-bit depth is not reported: the caller's value stays, so callers should set bitCount
    // before the call.
    EXPECT_EQ(bitCount, 99);
    EXPECT_EQ(xDpi, 96);
    EXPECT_EQ(yDpi, 150);
    EXPECT_EQ(reserved, 77);
}

// The return value does not tell failure from success; a width and height of 0 do. Depth is again
// left untouched while the resolution is cleared.
TEST(ImageReaderInfo, MissingFileGivesZerosAndStillReturnsOne) {
    fixtures::TempFolder folder;
    int width = -1, height = -1, bitCount = 99, xDpi = -1, yDpi = -1, reserved = 77;
    EXPECT_EQ(
        ReadImageFileInfo(folder.Path("none.png").c_str(), width, height, bitCount, xDpi, yDpi, reserved), 1);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(bitCount, 99);
    EXPECT_EQ(xDpi, 0);
    EXPECT_EQ(yDpi, 0);
}

// Unlike the 32-bit PNG, a 1-bit file does overwrite bitCount. The resolutions 200 and 100 differ,
// so yDpi cannot pass with the x value.
TEST(ImageReaderInfo, BilevelTiffReportsItsDepth) {
    fixtures::TempFolder folder;
    fixtures::WriteBilevelTiff(folder.File("page.tif"), 40, 20, 200, 100);
    int width = 0, height = 0, bitCount = 0, xDpi = 0, yDpi = 0, reserved = 0;
    ReadImageFileInfo(folder.Path("page.tif").c_str(), width, height, bitCount, xDpi, yDpi, reserved);
    EXPECT_EQ(bitCount, 1);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(yDpi, 100);
}

// Size of the source picture and of the thumbnail expected from it.
struct ThumbnailCase {
    INT width;
    INT height;
    INT thumbWidth;
    INT thumbHeight;
};

// Lets the test framework print a failing case as "200 x 300" instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ThumbnailCase& c) {
    return out << c.width << " x " << c.height;
}

class ImageReaderThumbnail : public testing::TestWithParam<ThumbnailCase> {};

TEST_P(ImageReaderThumbnail, FitsThe150BoxKeepingTheAspectAndThePath) {
    const ThumbnailCase c = GetParam();
    fixtures::TempFolder folder;
    fixtures::Picture picture = fixtures::MakePicture(c.width, c.height, PixelFormat24bppRGB);
    fixtures::Write(folder.File("picture.tif"), u"image/tiff", picture);
    CRasterPage page;
    // The path is set before the call to show that the thumbnail's source file does not replace
    // it.
    page.SetPath(u"kept");
    // MakeThumbnail returns 1 for success and 0 for failure, the reverse of LoadFromFile.
    ASSERT_EQ(page.MakeThumbnail(folder.Path("picture.tif").c_str(), 150, 150), 1);
    EXPECT_EQ(page.m_width, c.thumbWidth);
    EXPECT_EQ(page.m_height, c.thumbHeight);
    EXPECT_EQ(page.m_bitCount, 24u);
    // Only a lower limit is checked, since the stride may come from the lock rather than from the
    // width.
    EXPECT_GE(page.m_stride, 3 * c.thumbWidth);
    EXPECT_EQ(std::u16string(page.m_path), u"kept");
}

// The tighter side sets the scale: 200 x 300 is halved to 100 x 150 by its height, 300 x 200 by
// its width. The 50 x 50 picture is enlarged three times, so small images grow to fill the box.
INSTANTIATE_TEST_SUITE_P(Box, ImageReaderThumbnail,
                         testing::Values(ThumbnailCase{200, 300, 100, 150}, ThumbnailCase{300, 200, 150, 100},
                                         ThumbnailCase{50, 50, 150, 150}));

// A page is loaded first so that there is something to lose: the failed thumbnail must neither
// free its rows nor change its width.
TEST(ImageReaderThumbnailFailure, UnreadableFileLeavesTheRecordAsItWas) {
    fixtures::TempFolder folder;
    fixtures::WriteBilevelTiff(folder.File("page.tif"), 16, 8, 300, 300);
    CRasterPage page;
    ASSERT_EQ(page.LoadFromFile(folder.Path("page.tif").c_str()), 0);
    EXPECT_EQ(page.MakeThumbnail(folder.Path("none.tif").c_str(), 150, 150), 0);
    EXPECT_TRUE(page.m_rows);
    EXPECT_EQ(page.m_width, 16);
}

// A device bitmap deleted with the test.
struct DeviceBitmap {
    // Owned by this object. A copy would delete the handle a second time, so the tests build the
    // object in place.
    HBITMAP handle;
    ~DeviceBitmap() { DeleteObject(handle); }
};

TEST(ImageReaderBitmapHandle, MonochromeBitmapEndsWithOneMeaningBlack) {
    // Bitmap rows are aligned to 16 bits, hence a second byte for only four pixels.
    const std::vector<BYTE> bits{0b0101'0000, 0}; // a set bit is white
    const DeviceBitmap bitmap{CreateBitmap(4, 1, 1, 1, bits.data())};
    CRasterPage page;
    CGdiPlusCodec codec;
    ASSERT_EQ(codec.LoadBitmapHandle(page, bitmap.handle, 0), 1);
    EXPECT_EQ(page.m_bitCount, 1u);
    EXPECT_EQ(page.m_width, 4);
    // The source 0101 is flipped to 1010. The mask leaves out the low four bits, which lie past
    // the width and hold flipped filler.
    EXPECT_EQ(page.m_rows[0][0] & 0xF0, 0b1010'0000);
}

TEST(ImageReaderBitmapHandle, ColourBitmapLoadsAs24Bits) {
    // Each pixel is blue, green, red and an unused fourth byte, which has to disappear: 8 source
    // bytes become 6.
    const std::vector<BYTE> bits{10, 20, 30, 0, 40, 50, 60, 0};
    const DeviceBitmap bitmap{CreateBitmap(2, 1, 1, 32, bits.data())};
    CRasterPage page;
    CGdiPlusCodec codec;
    ASSERT_EQ(codec.LoadBitmapHandle(page, bitmap.handle, 0), 1);
    EXPECT_EQ(page.m_bitCount, 24u);
    EXPECT_EQ(RowBytes(page, 0, 6), (std::vector<BYTE>{10, 20, 30, 40, 50, 60}));
}

TEST(ImageReaderFrames, CountFramesPrintsItsThreeLines) {
    fixtures::TempFolder folder;
    fixtures::WriteBilevelTiff(folder.File("page.tif"), 8, 8, 300, 300);
    CGdiPlusCodec codec;
    // CountFrames reports on standard output as well as by its return value, so the output is
    // captured around the call and compared word for word.
    testing::internal::CaptureStdout();
    const int frames = codec.CountFrames(folder.Path("page.tif").c_str());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(output, "The number of dimensions is 1.\n"
                      "The first (and only) dimension ID is {7462DC86-6180-4C7E-8E3F-EE7333A7A483}.\n"
                      "The number of frames in that dimension is 1.\n");
}

// With no dimension to ask about, the output stops after its first line and the count is 0.
TEST(ImageReaderFrames, MissingFileCountsNoDimensionAndNoFrame) {
    fixtures::TempFolder folder;
    CGdiPlusCodec codec;
    testing::internal::CaptureStdout();
    EXPECT_EQ(codec.CountFrames(folder.Path("none.tif").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The number of dimensions is 0.\n");
}

} // namespace
