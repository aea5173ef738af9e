// The record itself: its empty state, its path field, its buffers, and the resolution window that
// LoadFromFile applies.
#include "ImageFixtures.h"

#include <imagefile/CGdiPlusCodec.h>
#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Checks the page record's own rules: which fields are cleared and which survive, how rows lie in
// the pixel buffer, how long a path may be and which resolution a load ends up with. AllocateRows
// works from m_stride and m_height, so the tests set those first. LoadFromFile leaves the reading
// to m_codec and then applies its resolution window; ResolutionCodec feeds that window chosen
// values, while real TIFF files cover the other loads. LoadFromFile returns 0 for success and 1
// for failure.
bool IsEmpty(const CRasterPageBase& page) {
    return !page.m_rows && !page.m_bits;
}

TEST(RasterPageState, NewRecordIsEmptyWithZeroFieldsAndItsCodec) {
    CRasterPage page;
    EXPECT_TRUE(IsEmpty(page));
    EXPECT_EQ(page.m_path[0], u'\0');
    EXPECT_EQ(page.m_bitCount, 0u);
    EXPECT_EQ(page.m_width, 0);
    EXPECT_EQ(page.m_height, 0);
    EXPECT_EQ(page.m_stride, 0);
    EXPECT_EQ(page.m_xDpi, 0);
    EXPECT_EQ(page.m_yDpi, 0);
    EXPECT_NE(dynamic_cast<CGdiPlusCodec*>(page.m_codec.get()), nullptr);
    // An empty record is turned away with -1, so a null device context is enough here.
    EXPECT_EQ(page.PaintToDC(nullptr, 0, 0, 10, 10, 1), -1);
}

TEST(RasterPageState, FreeImageKeepsSizeButDropsPixelsAndPath) {
    CRasterPage page;
    page.m_width = 10;
    page.m_height = 3;
    // A row of 10 pixels at 24 bits is 30 bytes, rounded up to a multiple of four.
    page.m_stride = 32;
    page.m_bitCount = 24;
    ASSERT_TRUE(page.AllocateRows());
    page.SetPath(u"/tmp/page.tif");
    page.FreeImage();
    EXPECT_TRUE(IsEmpty(page));
    EXPECT_EQ(std::u16string(page.m_path), u"");
    EXPECT_EQ(page.m_width, 10);
    EXPECT_EQ(page.m_stride, 32);
    EXPECT_EQ(page.m_bitCount, 24u);
}

// The table holds pointers into m_bits and no pixels of its own: row 3 starts 3 * 12 = 36 bytes
// in, so the entries are good only as long as that buffer.
TEST(RasterPageRows, RowTablePointsIntoThePixelBufferAtStrideSteps) {
    CRasterPage page;
    page.m_height = 4;
    page.m_stride = 12;
    ASSERT_TRUE(page.AllocateRows());
    for (int row = 0; row < page.m_height; ++row)
        EXPECT_EQ(page.m_rows[row], page.m_bits.get() + row * 12);
}

TEST(RasterPageRows, NegativeSizesLeaveTheRecordEmpty) {
    struct Case {
        INT stride;
        INT height;
    };
    // The last case has a product of +1, so a check of stride times height alone would let it
    // through; the two signs have to be tested separately.
    for (const Case c : {Case{-4, 10}, Case{4, -1}, Case{-1, -1}}) {
        CRasterPage page;
        page.m_stride = c.stride;
        page.m_height = c.height;
        EXPECT_FALSE(page.AllocateRows()) << c.stride << " x " << c.height;
        EXPECT_TRUE(IsEmpty(page));
    }
}

TEST(RasterPagePath, StoredPathIsCutAt255UnitsWithItsTerminator) {
    CRasterPage page;
    const std::u16string longPath(300, u'a');
    page.SetPath(longPath.c_str());
    EXPECT_EQ(std::u16string(page.m_path), std::u16string(255, u'a'));
    EXPECT_EQ(page.m_path[255], u'\0');
}

// Both files exist; only the one whose path fits the field's 255 units loads.
TEST(RasterPagePath, LoadFromFileTakes255UnitsAndRefusesMore) {
    fixtures::TempFolder folder;
    const std::size_t folderUnits = folder.Path("").size();
    for (const std::size_t units : {std::size_t{255}, std::size_t{256}}) {
        // Pads the name until the whole path has the wanted length, 4 being the length of .tif:
        // after a folder part of 30 units, 221 letters and the ending make 255.
        const std::string name = std::string(units - folderUnits - 4, 'p') + ".tif";
        fixtures::WriteBilevelTiff(folder.File(name), 8, 8, 300, 300);
        const std::u16string path = folder.Path(name);
        ASSERT_EQ(path.size(), units);
        CRasterPage page;
        const bool fits = units == 255;
        EXPECT_EQ(page.LoadFromFile(path.c_str()), fits ? 0 : 1) << units;
        EXPECT_EQ(IsEmpty(page), !fits) << units;
        EXPECT_EQ(std::u16string(page.m_path), fits ? path : u"") << units;
    }
}

TEST(RasterPageLoad, MissingFileFailsAndLeavesTheRecordEmpty) {
    fixtures::TempFolder folder;
    CRasterPage page;
    EXPECT_EQ(page.LoadFromFile(folder.Path("missing.tif").c_str()), 1);
    EXPECT_TRUE(IsEmpty(page));
    EXPECT_EQ(page.m_bitCount, 0u);
    EXPECT_EQ(page.m_path[0], u'\0');
}

TEST(RasterPageLoad, SuccessfulLoadStoresThePathAndReplacesTheImage) {
    fixtures::TempFolder folder;
    fixtures::WriteBilevelTiff(folder.File("a.tif"), 16, 4, 300, 300);
    fixtures::WriteBilevelTiff(folder.File("b.tif"), 8, 2, 300, 300);
    CRasterPage page;
    ASSERT_EQ(page.LoadFromFile(folder.Path("a.tif").c_str()), 0);
    // Goes into the same record with no FreeImage between; the smaller picture shows that the size
    // fields are replaced as well.
    ASSERT_EQ(page.LoadFromFile(folder.Path("b.tif").c_str()), 0);
    EXPECT_EQ(std::u16string(page.m_path), folder.Path("b.tif"));
    EXPECT_EQ(page.m_width, 8);
    EXPECT_EQ(page.m_height, 2);
    EXPECT_EQ(page.m_bitCount, 1u);
}

// Reports a fixed resolution for any path, as a codec whose file said so.
class ResolutionCodec : public CImageCodec {
public:
    ResolutionCodec(INT xDpi, INT yDpi) : m_xDpi(xDpi), m_yDpi(yDpi) {}
    int CountFrames(LPCWSTR) override { return 1; }
    int ProbeFile(CRasterPageBase&, LPCWSTR, int) override { return 1; }
    // Sets the size fields before AllocateRows, which works from them. A codec reports 1 for
    // success here, the reverse of LoadFromFile.
    int LoadFile(CRasterPageBase& page, LPCWSTR, int) override {
        page.m_width = page.m_height = page.m_stride = 4;
        page.m_bitCount = 8;
        page.m_xDpi = m_xDpi;
        page.m_yDpi = m_yDpi;
        return page.AllocateRows() ? 1 : 0;
    }
    int LoadBitmapHandle(CRasterPageBase&, HBITMAP, int) override { return 1; }
    int SaveFile(CRasterPageBase&, LPCWSTR, UINT) override { return 0; }

private:
    INT m_xDpi;
    INT m_yDpi;
};

struct ResolutionCase {
    INT reportedX;
    INT reportedY;
    INT pageX;
    INT pageY;
};

std::ostream& operator<<(std::ostream& out, const ResolutionCase& c) {
    return out << c.reportedX << " x " << c.reportedY << " dpi";
}

class RasterPageResolution : public testing::TestWithParam<ResolutionCase> {};

TEST_P(RasterPageResolution, OnlyTheHorizontalValueIsTestedAgainst75To1200) {
    const ResolutionCase c = GetParam();
    CRasterPage page;
    // Replaces the codec that the new record came with. The path need not name a real file, since
    // this codec ignores it.
    page.m_codec = std::make_unique<ResolutionCodec>(c.reportedX, c.reportedY);
    ASSERT_EQ(page.LoadFromFile(u"page.tif"), 0);
    EXPECT_EQ(page.m_xDpi, c.pageX);
    EXPECT_EQ(page.m_yDpi, c.pageY);
}

// Both ends belong to the window: 75 and 1200 stay, 74 and 1201 do not. A horizontal value outside
// it sets both to 300, so 74 x 600 loses its 600, while 600 x 5000 and 75 x 0 keep their vertical
// value.
INSTANTIATE_TEST_SUITE_P(Window, RasterPageResolution,
                         testing::Values(ResolutionCase{72, 72, 300, 300}, ResolutionCase{75, 0, 75, 0},
                                         ResolutionCase{1200, 1200, 1200, 1200},
                                         ResolutionCase{1201, 1201, 300, 300},
                                         ResolutionCase{74, 600, 300, 300},
                                         ResolutionCase{600, 5000, 600, 5000}, ResolutionCase{0, 0, 300, 300},
                                         ResolutionCase{-75, 75, 300, 300}));

TEST(RasterPageResolutionFromFile, FileResolutionIsTruncatedThenNormalised) {
    struct Case {
        float fileX;
        float fileY;
        INT pageX;
        INT pageY;
    };
    // Fractions are cut, not rounded: 299.9 becomes 299 and 1200.5 becomes 1200. The 72 x 72 file
    // shows the window at work on a value read from disk.
    for (const Case c : {Case{72, 72, 300, 300}, Case{299.9f, 1200.5f, 299, 1200}}) {
        fixtures::TempFolder folder;
        fixtures::WriteBilevelTiff(folder.File("page.tif"), 8, 8, c.fileX, c.fileY);
        CRasterPage page;
        ASSERT_EQ(page.LoadFromFile(folder.Path("page.tif").c_str()), 0);
        EXPECT_EQ(page.m_xDpi, c.pageX) << c.fileX;
        EXPECT_EQ(page.m_yDpi, c.pageY) << c.fileY;
    }
}

} // namespace
