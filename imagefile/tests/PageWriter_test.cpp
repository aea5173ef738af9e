// Writing records: encoder choice by extension and code, the one encoder parameter, and what the
// written files hold when read back through the imaging API.
#include "ImageFixtures.h"

#include <imagefile/CGdiPlusCodec.h>
#include <imagefile/CRasterPage.h>
#include <imagefile/FindEncoderClsid.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;

// Checks how a record becomes a file, from the single decisions up to the finished bytes. The
// parameter tests ask the codec for its list by depth and code, and the encoder tests compare the
// lookup by extension with one by MIME type. The file tests fill a CRasterPage, save it into a
// temporary folder and judge the result by its first bytes, by the pixels GDI+ decodes, or by
// loading it into a second record. A save reports 1 for a written file and 0 for none, whereas a
// load reports 0 for success.
struct ParameterCase {
    int bitCount;
    UINT code;
    GUID category;
    ULONG value;
};

std::ostream& operator<<(std::ostream& out, const ParameterCase& c) {
    return out << "depth " << c.bitCount << ", code 0x" << std::hex << c.code << std::dec;
}

class PageWriterParameters : public testing::TestWithParam<ParameterCase> {};

TEST_P(PageWriterParameters, DecisionTableGivesOneLongValue) {
    const ParameterCase c = GetParam();
    CGdiPlusCodec codec;
    EncoderParameters* list = nullptr;
    EXPECT_EQ(codec.MakeEncoderParameters(c.bitCount, c.code, &list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count, 1u);
    EXPECT_EQ(list->Parameter[0].Guid, c.category);
    EXPECT_EQ(list->Parameter[0].NumberOfValues, 1u);
    EXPECT_EQ(list->Parameter[0].Type, static_cast<ULONG>(EncoderParameterValueTypeLong));
    EXPECT_EQ(*static_cast<ULONG*>(list->Parameter[0].Value), c.value);
    EXPECT_EQ(codec.FreeEncoderParameters(c.bitCount, c.code, list), 1);
}

// The top byte of the code picks the family and the low byte its setting: 0x02000050 gives quality
// 0x50 = 80, and 0xC8 passes as 200 with no clamp to 100. The middle bytes do not count, so
// 0x01ABCD03 acts like 0x01000003. Depth matters too: under top byte 1, a low byte of 3 means
// CCITT4 at one bit but no compression at 24, while 2 means LZW at 24 and no compression at one
// bit.
INSTANTIATE_TEST_SUITE_P(
    Table, PageWriterParameters,
    testing::Values(ParameterCase{1, 0x02000050, EncoderQuality, 80},
                    ParameterCase{1, 0x01000003, EncoderCompression, EncoderValueCompressionCCITT4},
                    ParameterCase{1, 0x01000009, EncoderCompression, EncoderValueCompressionCCITT3},
                    ParameterCase{1, 0x01000002, EncoderCompression, EncoderValueCompressionNone},
                    ParameterCase{1, 0x03000003, EncoderCompression, EncoderValueCompressionNone},
                    ParameterCase{1, 0x01ABCD03, EncoderCompression, EncoderValueCompressionCCITT4},
                    ParameterCase{8, 0x020000C8, EncoderQuality, 200},
                    ParameterCase{24, 0x02000050, EncoderQuality, 80},
                    ParameterCase{24, 0x01000002, EncoderCompression, EncoderValueCompressionLZW},
                    ParameterCase{8, 0x01FFFF02, EncoderCompression, EncoderValueCompressionLZW},
                    ParameterCase{24, 0x01000003, EncoderCompression, EncoderValueCompressionNone},
                    ParameterCase{8, 0x00000002, EncoderCompression, EncoderValueCompressionNone},
                    ParameterCase{24, 0, EncoderCompression, EncoderValueCompressionNone},
                    ParameterCase{1, 0, EncoderCompression, EncoderValueCompressionNone}));

TEST(PageWriterParameters, OtherDepthsGetNoList) {
    CGdiPlusCodec codec;
    for (const int bitCount : {0, 4, 32}) {
        // Starts as a non-null pointer that is never followed, so a null afterwards proves that
        // the call itself cleared it. FreeEncoderParameters then has to accept that null list.
        EncoderParameters* list = reinterpret_cast<EncoderParameters*>(&codec);
        EXPECT_EQ(codec.MakeEncoderParameters(bitCount, 0x02000050, &list), 1);
        EXPECT_EQ(list, nullptr) << bitCount;
        EXPECT_EQ(codec.FreeEncoderParameters(bitCount, 0x02000050, list), 1);
    }
}

CLSID EncoderOfMime(std::u16string_view mimeType) {
    CGdiPlusScope gdiplus;
    return fixtures::EncoderFor(mimeType);
}

TEST(PageWriterEncoders, ExtensionTableIgnoresCaseAndKnowsFourTypes) {
    struct Case {
        const char16_t* extension;
        const char16_t* mimeType;
    };
    for (const Case c :
         {Case{u"jpg", u"image/jpeg"}, Case{u"JPG", u"image/jpeg"}, Case{u"tif", u"image/tiff"},
          Case{u"bmp", u"image/bmp"}, Case{u"gif", u"image/gif"}}) {
        CLSID clsid{};
        EXPECT_GE(FindEncoderClsid(c.extension, &clsid), 0);
        EXPECT_EQ(clsid, EncoderOfMime(c.mimeType));
    }
    // The strings peg and iff are what the last three characters of .jpeg and .tiff would give;
    // neither they nor the full jpeg may match.
    for (const char16_t* extension : {u"png", u"peg", u"iff", u"jpeg", u""}) {
        CLSID clsid{};
        EXPECT_EQ(FindEncoderClsid(extension, &clsid), -1);
    }
}

// Gives fewer than count bytes for a short file and an empty string for one that cannot be opened,
// so a comparison with a magic number fails instead of reading stale data.
std::string Head(const std::filesystem::path& file, std::size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string head(count, '\0');
    in.read(head.data(), static_cast<std::streamsize>(count));
    return head.substr(0, static_cast<std::size_t>(in.gcount()));
}

const std::string kJpegMagic("\xFF\xD8\xFF", 3);
// The length is given because the fourth byte is a NUL, at which the constructor from a plain C
// string would stop.
const std::string kTiffMagic("II*\0", 4);

// Pixels of a written file as the imaging API sees them, 24-bit blue-green-red.
std::vector<BYTE> ReadBack(const std::filesystem::path& file) {
    // Declared before the bitmap so that it is destroyed after it: GDI+ objects must be gone
    // before the library shuts down.
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(fixtures::Utf16(file).c_str());
    const UINT width = bitmap.GetWidth();
    const UINT height = bitmap.GetHeight();
    BitmapData data{};
    const Rect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    // LockBits converts to 24 bits whatever the file's own format. A failed lock gives an empty
    // vector, which the callers' checks reject.
    if (bitmap.LockBits(whole, ImageLockModeRead, PixelFormat24bppRGB, &data) != Ok)
        return {};
    std::vector<BYTE> pixels;
    for (UINT row = 0; row < height; ++row) {
        const BYTE* start =
            static_cast<const BYTE*>(data.Scan0) + static_cast<std::size_t>(row) * data.Stride;
        // Leaves out the padding: a row of 3 pixels is 9 bytes of image in a stride of 12.
        pixels.insert(pixels.end(), start, start + 3 * width);
    }
    bitmap.UnlockBits(&data);
    return pixels;
}

TEST(PageWriterFiles, ScanWorkerCodeWritesJpeg) {
    fixtures::TempFolder folder;
    CRasterPage page;
    fixtures::FillRecord(page, 16, 8, 24, 0x80);
    EXPECT_EQ(page.SaveToFile(folder.Path("page.jpg").c_str(), 0), 1);
    EXPECT_EQ(Head(folder.File("page.jpg"), 3), kJpegMagic);
}

TEST(PageWriterFiles, JpegCodeOverridesTifExtensionForColourButNotForBilevel) {
    fixtures::TempFolder folder;
    CRasterPage colour;
    fixtures::FillRecord(colour, 16, 8, 24, 0x80);
    EXPECT_EQ(colour.SaveToFile(folder.Path("colour.tif").c_str(), 0x02000050), 1);
    EXPECT_EQ(Head(folder.File("colour.tif"), 3), kJpegMagic);

    CRasterPage bilevel;
    fixtures::FillRecord(bilevel, 16, 8, 1, 0x00);
    // Either return value is accepted at one bit per pixel; if the save does report a file, it has
    // to be a TIFF, as the extension says.
    if (bilevel.SaveToFile(folder.Path("bilevel.tif").c_str(), 0x02000050) == 1) {
        EXPECT_EQ(Head(folder.File("bilevel.tif"), 4), kTiffMagic);
    }
}

TEST(PageWriterFiles, AllWhiteBilevelRecordWritesAnAllWhiteFile) {
    fixtures::TempFolder folder;
    CRasterPage page;
    // A 0 bit is white in a one-bit record, whereas the value 0 is black at 8 bits. The 20 x 4
    // pixels come back as 240 bytes of 255.
    fixtures::FillRecord(page, 20, 4, 1, 0x00);
    ASSERT_EQ(page.SaveToFile(folder.Path("white.tif").c_str(), 0x01000003), 1);
    const std::vector<BYTE> pixels = ReadBack(folder.File("white.tif"));
    ASSERT_EQ(pixels.size(), 20u * 4 * 3);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), BYTE{255}), static_cast<long>(pixels.size()));
}

TEST(PageWriterFiles, EightBitValuesAreGreyLevels) {
    fixtures::TempFolder folder;
    CRasterPage page;
    fixtures::FillRecord(page, 3, 1, 8, 0);
    page.m_rows[0][1] = 255;
    page.m_rows[0][2] = 100;
    ASSERT_EQ(page.SaveToFile(folder.Path("grey.tif").c_str(), 0), 1);
    EXPECT_EQ(ReadBack(folder.File("grey.tif")), (std::vector<BYTE>{0, 0, 0, 255, 255, 255, 100, 100, 100}));
}

TEST(PageWriterFiles, LosslessRoundTripsKeepEveryPixel) {
    fixtures::TempFolder folder;
    struct Case {
        const char* name;
        UINT bitCount;
        UINT code;
    };
    for (const Case c : {Case{"bilevel.tif", 1, 0x01000003}, Case{"bilevel3.tif", 1, 0x01000009},
                         Case{"colour.bmp", 24, 0}, Case{"colour.tif", 24, 0x01000002}}) {
        SCOPED_TRACE(c.name);
        CRasterPage page;
        fixtures::FillRecord(page, 37, 5, c.bitCount, 0);
        // Rounded up to whole bytes: 37 pixels take (37 + 7) / 8 = 5 bytes at one bit and 111 at
        // 24.
        const std::size_t rowBytes = (37 * c.bitCount + 7) / 8;
        // The pattern moves by 31 per row and 7 per byte, modulo 256, so swapped rows or colour
        // channels show up.
        for (INT row = 0; row < page.m_height; ++row)
            for (std::size_t i = 0; i < rowBytes; ++i)
                page.m_rows[row][i] = static_cast<BYTE>(row * 31 + i * 7);
        ASSERT_EQ(page.SaveToFile(folder.Path(c.name).c_str(), c.code), 1);

        CRasterPage loaded;
        ASSERT_EQ(loaded.LoadFromFile(folder.Path(c.name).c_str()), 0);
        ASSERT_EQ(loaded.m_bitCount, c.bitCount);
        for (INT row = 0; row < page.m_height; ++row) {
            std::vector<BYTE> written(page.m_rows[row], page.m_rows[row] + rowBytes);
            std::vector<BYTE> read(loaded.m_rows[row], loaded.m_rows[row] + rowBytes);
            if (c.bitCount == 1) { // only 5 pixels of the last byte are image
                written.back() &= 0xF8;
                read.back() &= 0xF8;
            }
            EXPECT_EQ(read, written) << "row " << row;
        }
    }
}

TEST(PageWriterFiles, NothingIsWrittenWithoutPixelsOrEncoder) {
    fixtures::TempFolder folder;
    CRasterPage empty;
    EXPECT_EQ(empty.SaveToFile(folder.Path("empty.jpg").c_str(), 0), 0);

    CRasterPage freed;
    fixtures::FillRecord(freed, 8, 8, 24, 0);
    // FreeImage drops the pixels but keeps the size fields, so the save has to look at the buffers
    // and not at the dimensions.
    freed.FreeImage();
    EXPECT_EQ(freed.SaveToFile(folder.Path("freed.jpg").c_str(), 0), 0);

    CRasterPage png;
    fixtures::FillRecord(png, 8, 8, 24, 0);
    EXPECT_EQ(png.SaveToFile(folder.Path("page.png").c_str(), 0), 0);

    EXPECT_TRUE(std::filesystem::is_empty(folder.File("")));
}

TEST(PageWriterFiles, UnwritablePathReportsNothingWritten) {
    fixtures::TempFolder folder;
    CRasterPage page;
    fixtures::FillRecord(page, 8, 8, 24, 0);
    EXPECT_EQ(page.SaveToFile(folder.Path("no/such/folder/page.jpg").c_str(), 0), 0);
    // On Linux /proc takes no new files, not even from root, so this fails whatever account runs
    // the test.
    EXPECT_EQ(page.SaveToFile(u"/proc/page.jpg", 0), 0);
}

} // namespace
