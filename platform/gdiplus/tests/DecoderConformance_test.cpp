// Files of the public suites load with the size, pixel format and resolution that independent
// readers (ImageMagick's identify, libtiff's tiffinfo) report, and with the same pixels: the hash
// is of ImageMagick's 8-bit BGRA decode of the first frame (PNG colour-space chunks removed, as GDI+
// does not apply them; the padding byte of 32-bit BMP is not alpha). Broken files fail with a status.
#include "GdiPlusTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace orl::gdiplus::test {
namespace {

// What one file must load as. The format is the bitmap's, not the file's own depth: the 4-bit
// pal4.bmp is expected as 8-bit indexed and rgb16.bmp as 24-bit.
struct GoodFile {
    const char* path;
    PixelFormat format;
    UINT width;
    UINT height;
    REAL dpiX;
    REAL dpiY;
    // Hash of the pixels locked as 32-bit ARGB, whatever the format above; kCompareWithReference
    // selects the comparison with a stored decode instead.
    std::uint64_t bgraHash;
};

// These are compared with ImageMagick's decode stored under reference/, within one step.
constexpr std::uint64_t kCompareWithReference = 0;
// 2835 * 0.0254 metres per inch = 72.009.
constexpr REAL k72 = 72.009f; // 2835 pixels per metre

// Equal hashes in neighbouring rows are a check in themselves: the same picture stored
// differently, such as pal8.bmp and its RLE, top-down and OS/2 forms, or a GIF and its interlaced
// twin, must decode to identical pixels.
const GoodFile kGoodFiles[] = {
    {"bmp/pal1.bmp", PixelFormat1bppIndexed, 127, 64, k72, k72, 0x5b87dcabe9e9f525},
    {"bmp/pal1wb.bmp", PixelFormat1bppIndexed, 127, 64, k72, k72, 0x5b87dcabe9e9f525},
    {"bmp/pal1bg.bmp", PixelFormat1bppIndexed, 127, 64, k72, k72, 0xfd9a58bbe8e567e5},
    {"bmp/pal4.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x2585933a50462a05},
    {"bmp/pal4rle.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x2585933a50462a05},
    {"bmp/pal8.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x6d129aaf9a912d10},
    {"bmp/pal8-0.bmp", PixelFormat8bppIndexed, 127, 64, 96, 96, 0x6d129aaf9a912d10},
    {"bmp/pal8os2.bmp", PixelFormat8bppIndexed, 127, 64, 96, 96, 0x6d129aaf9a912d10},
    {"bmp/pal8rle.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x6d129aaf9a912d10},
    {"bmp/pal8topdown.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x6d129aaf9a912d10},
    {"bmp/pal8v5.bmp", PixelFormat8bppIndexed, 127, 64, k72, k72, 0x6d129aaf9a912d10},
    {"bmp/rgb16.bmp", PixelFormat24bppRGB, 127, 64, k72, k72, 0x59081e0f61321f48},
    {"bmp/rgb16-565.bmp", PixelFormat24bppRGB, 127, 64, k72, k72, 0x3761960032890a8e},
    {"bmp/rgb24.bmp", PixelFormat24bppRGB, 127, 64, k72, k72, 0x522323945161fd3},
    {"bmp/rgb32.bmp", PixelFormat24bppRGB, 127, 64, k72, k72, 0x522323945161fd3},
    {"bmp/rgb32bf.bmp", PixelFormat24bppRGB, 127, 64, k72, k72, 0x522323945161fd3},
    {"gif/fire.gif", PixelFormat8bppIndexed, 30, 60, 96, 96, 0x1be7a8484d6400c6},
    {"gif/gifgrid.gif", PixelFormat8bppIndexed, 100, 100, 96, 96, 0x2b0a6ed088b88c65},
    {"gif/treescap.gif", PixelFormat8bppIndexed, 40, 40, 96, 96, 0x35cbf5db60c81a45},
    {"gif/treescap-interlaced.gif", PixelFormat8bppIndexed, 40, 40, 96, 96, 0x35cbf5db60c81a45},
    {"gif/welcome2.gif", PixelFormat8bppIndexed, 290, 48, 96, 96, 0xe0707f32ecb40cc2},
    {"gif/x-trans.gif", PixelFormat8bppIndexed, 100, 100, 96, 96, 0x535b506f3b4bed6d},
    {"jpeg/testorig.jpg", PixelFormat24bppRGB, 227, 149, 96, 96, 0x3d5e31a34f164b75},
    {"jpeg/testimgint.jpg", PixelFormat24bppRGB, 227, 149, 96, 96, 0xe8f69d75800ee9b7},
    {"jpeg/testimgari.jpg", PixelFormat24bppRGB, 227, 149, 96, 96, 0xe8f69d75800ee9b7},
    {"png/basn0g01.png", PixelFormat1bppIndexed, 32, 32, 96, 96, 0xf76ab9c2cc275b5d},
    {"png/basn0g02.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x100bbcf53d1fd325},
    {"png/basn0g08.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x11ed8979ce4d7b4d},
    {"png/basi0g08.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x11ed8979ce4d7b4d},
    {"png/basn0g16.png", PixelFormat8bppIndexed, 32, 32, 96, 96, kCompareWithReference},
    {"png/basn2c08.png", PixelFormat24bppRGB, 32, 32, 96, 96, 0x2de60feb1a868f25},
    {"png/basn2c16.png", PixelFormat24bppRGB, 32, 32, 96, 96, kCompareWithReference},
    {"png/basn3p01.png", PixelFormat1bppIndexed, 32, 32, 96, 96, 0x3a3a32b7f05fdf25},
    {"png/basn3p04.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x6a1757428f1eef85},
    {"png/basn3p08.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x8b7ccf2bce013065},
    {"png/basi3p02.png", PixelFormat8bppIndexed, 32, 32, 96, 96, 0x8406bbb5de70cb25},
    {"png/basn4a08.png", PixelFormat32bppARGB, 32, 32, 96, 96, 0x4b4e70fc7720494d},
    {"png/basn6a08.png", PixelFormat32bppARGB, 32, 32, 96, 96, 0x302ea0fe6b151e7d},
    {"png/tbrn2c08.png", PixelFormat32bppARGB, 32, 32, 96, 96, 0x2f72be1947ac0c80},
    {"png/tp0n2c08.png", PixelFormat24bppRGB, 32, 32, 96, 96, 0x1aaaf825d633eecd},
    {"png/cdfn2c08.png", PixelFormat24bppRGB, 8, 32, 96, 96, 0x69ba768f4d0f825},
    {"png/cdun2c08.png", PixelFormat24bppRGB, 32, 32, 25.4f, 25.4f, 0x1cc52740c9cbe003},
    {"tiff/miniswhite-1c-1b.tiff", PixelFormat1bppIndexed, 157, 151, 96, 96, 0x8bc0abe61e1606e9},
    {"tiff/palette-1c-1b.tiff", PixelFormat1bppIndexed, 157, 151, 96, 96, 0x8bc0abe61e1606e9},
    {"tiff/minisblack-1c-8b.tiff", PixelFormat8bppIndexed, 157, 151, 96, 96, 0xe073832c0f632a3d},
    {"tiff/minisblack-1c-16b.tiff", PixelFormat8bppIndexed, 157, 151, 96, 96, kCompareWithReference},
    {"tiff/palette-1c-4b.tiff", PixelFormat8bppIndexed, 157, 151, 96, 96, kCompareWithReference},
    {"tiff/palette-1c-8b.tiff", PixelFormat8bppIndexed, 157, 151, 96, 96, kCompareWithReference},
    {"tiff/rgb-3c-8b.tiff", PixelFormat24bppRGB, 157, 151, 96, 96, 0x504bc3f41a2c105e},
    {"tiff/rgb-3c-16b.tiff", PixelFormat24bppRGB, 157, 151, 96, 96, kCompareWithReference},
    {"tiff/lzw-single-strip.tiff", PixelFormat1bppIndexed, 7795, 3122, 400, 400, 0x6b90da819d44da54},
    {"tiff/quad-tile.jpg.tiff", PixelFormat24bppRGB, 512, 384, 96, 96, 0xf8899cd1655d0ed5},
    {"tiff/testfax4.tiff", PixelFormat1bppIndexed, 2453, 3369, 300, 300, 0x8877eeac2fc06579},
    {"tiff/test_two_ifds.tif", PixelFormat8bppIndexed, 1, 1, 96, 96, 0xdd88bdd716f40755},
};

// Each table row runs as a test of its own, so one failing file does not hide the results of the
// others.
class GoodFiles : public GdiPlusTest, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(GoodFiles, LoadLikeAnIndependentReader) {
    const GoodFile& f = GetParam();
    // Starts as a failure, so a load that never reported a status could not pass for a good one.
    Status status = GenericError;
    const ImagePtr image = loadBitmap(dataPath(f.path), &status);
    ASSERT_EQ(status, Ok);
    UINT width = 0;
    UINT height = 0;
    REAL dpiX = 0;
    REAL dpiY = 0;
    GdipGetImageWidth(image.get(), &width);
    GdipGetImageHeight(image.get(), &height);
    GdipGetImageHorizontalResolution(image.get(), &dpiX);
    GdipGetImageVerticalResolution(image.get(), &dpiY);
    EXPECT_EQ(formatOf(image.get()), f.format);
    EXPECT_EQ(width, f.width);
    EXPECT_EQ(height, f.height);
    // The resolution may have gone through a conversion from pixels per metre in floating point,
    // hence a tolerance rather than equality.
    EXPECT_NEAR(dpiX, f.dpiX, 0.01);
    EXPECT_NEAR(dpiY, f.dpiY, 0.01);
    Pixels pixels;
    // Asking for one common format lets a single kind of hash serve indexed, 24-bit and alpha
    // images alike. It also makes the pixels be decoded, which opening the file alone need not do.
    ASSERT_EQ(lockCopy(image.get(), PixelFormat32bppARGB, pixels), Ok);
    if (f.bgraHash != kCompareWithReference) {
        EXPECT_EQ(pixels.hash(), f.bgraHash);
        return;
    }
    // Only the file name is kept, so png/basn0g16.png is compared with
    // reference/basn0g16.png.bgra. Files compared this way therefore need names that are unique
    // across the suite directories.
    const std::string name = std::filesystem::path(f.path).filename().string();
    std::ifstream file(dataPath("reference/" + name + ".bgra"), std::ios::binary);
    const std::vector<BYTE> reference((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
    // A reference file that cannot be opened reads as empty and stops the test here. Equal sizes
    // are also what allows the loop below to index both buffers with one counter.
    ASSERT_EQ(reference.size(), pixels.bytes.size());
    // Largest difference found in any channel. In the loop, i | 3 is the index of the alpha byte
    // of the pixel that byte i belongs to: bytes 4 to 7 all give 7. A pixel is skipped only when
    // both decodes have it fully transparent, so a disagreement about alpha still counts.
    int largest = 0;
    // The colour of a fully transparent pixel carries nothing.
    for (std::size_t i = 0; i < reference.size(); ++i)
        if (reference[i | 3] != 0 || pixels.bytes[i | 3] != 0)
            largest = std::max(largest, std::abs(int{reference[i]} - int{pixels.bytes[i]}));
    // One step is allowed because reasonable reductions from 16 bits to 8 can differ by that much:
    // 511 becomes 2 when divided by 257 with rounding, but 1 when its top byte is taken.
    EXPECT_LE(largest, 1);
}

// GoogleTest names these cases by their position in the table, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Suites, GoodFiles, ::testing::ValuesIn(kGoodFiles));

// A whole JPEG asked for in its own format and row length is decoded straight into the caller's rows
// (the page view's load): the same pixels as a copy, and zeros after each row (227 pixels: 3 bytes).
TEST_F(GdiPlusTest, JpegDecodedIntoTheCallersRowsMatchesACopyWithBlankPadding) {
    const std::string path = dataPath("jpeg/testorig.jpg");
    Pixels copied;
    // The image is a temporary that lives until the end of this statement. The file is loaded
    // again for the second lock, so that one cannot be served from pixels decoded here.
    ASSERT_EQ(lockCopy(loadBitmap(path).get(), PixelFormat24bppRGB, copied), Ok);

    // Rows are padded to whole 32-bit words: 227 * 24 = 5448 bits, and 5479 / 32 = 171 words, or
    // 684 bytes. The pixels fill 681 of them.
    const INT stride = (227 * 24 + 31) / 32 * 4;
    const std::vector<BYTE> buffer = lockIntoCallerRows(loadBitmap(path).get(), PixelFormat24bppRGB, stride);
    // The rows are indexed below, which an empty buffer would not allow.
    ASSERT_FALSE(buffer.empty());
    for (UINT y = 0; y < 149; ++y) {
        const BYTE* row = &buffer[std::size_t{y} * stride];
        // Stops at the first wrong row, since a decoding error would probably repeat in the rows
        // after it.
        ASSERT_TRUE(std::equal(row, row + copied.rowBytes, copied.row(y))) << "row " << y;
        // The 684 - 681 = 3 bytes after the pixels must be zero, not whatever the buffer held
        // before.
        EXPECT_EQ(std::vector<BYTE>(row + copied.rowBytes, row + stride), std::vector<BYTE>(3, 0))
            << "row " << y;
    }
}

// ImageMagick reads this grey file's associated alpha as opaque; libtiff's samples say the corners
// are transparent, so the pixels are checked against the file's own samples.
TEST_F(GdiPlusTest, GreyTiffWithAlphaLoadsAsArgb) {
    // Grey with two samples per pixel matches no entry of the layout table, so this page exercises
    // the path through libtiff's RGBA reader.
    const ImagePtr image = loadBitmap(dataPath("tiff/minisblack-2c-8b-alpha.tiff"));
    ASSERT_TRUE(image);
    EXPECT_EQ(formatOf(image.get()), PixelFormat32bppARGB);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(image.get(), &dpi);
    EXPECT_EQ(dpi, 300);
    Pixels pixels;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat32bppARGB, pixels), Ok);
    // Byte 3 of a pixel is its alpha, so this is the top left corner.
    EXPECT_EQ(pixels.row(0)[3], 0);
    // Pixel 32 of row 32, at 4 bytes a pixel.
    const BYTE* centre = pixels.row(32) + 4 * 32;
    EXPECT_EQ(centre[3], 255);
    // Blue equals red, as it must in a grey picture. The pixel is opaque, so undoing the
    // associated alpha cannot have changed its colour.
    EXPECT_EQ(centre[0], centre[2]);
}

// Only failure is required of these, not a particular status, so the table holds nothing but
// paths.
const char* const kBadFiles[] = {
    "png/xc1n0g08.png",
    "png/xc9n2c08.png",
    "png/xcrn0g04.png",
    "png/xcsn0g01.png",
    "png/xd0n2c08.png",
    "png/xd3n2c08.png",
    "png/xd9n2c08.png",
    "png/xdtn0g01.png",
    "png/xhdn0g08.png",
    "png/xlfn0g04.png",
    "png/xs1n0g01.png",
    "png/xs2n0g01.png",
    "png/xs4n0g01.png",
    "png/xs7n0g01.png",
    "bmp/bad/badbitcount.bmp",
    "bmp/bad/badbitssize.bmp",
    "bmp/bad/baddens1.bmp",
    "bmp/bad/baddens2.bmp",
    "bmp/bad/badfilesize.bmp",
    "bmp/bad/badheadersize.bmp",
    "bmp/bad/badpalettesize.bmp",
    "bmp/bad/badplanes.bmp",
    "bmp/bad/badrle.bmp",
    "bmp/bad/badwidth.bmp",
    "bmp/bad/pal8badindex.bmp",
    "bmp/bad/reallybig.bmp",
    "bmp/bad/rletopdown.bmp",
    "bmp/bad/shortfile.bmp",
    "tiff/test_ifd_loop_to_self.tif",
    "tiff/test_ifd_loop_to_first.tif",
    "tiff/test_ifd_loop_subifd.tif",
    "jpeg/monkey12.jpg",
};

class BadFiles : public GdiPlusTest, public ::testing::WithParamInterface<const char*> {};

// A bad file fails when it is opened, or at the latest when its pixels are first read.
TEST_P(BadFiles, FailWithAStatus) {
    // Starts as Ok, the reverse of the test for good files, so that failure has to be reported by
    // the load or the lock and cannot come from the initial value.
    Status status = Ok;
    const ImagePtr image = loadBitmap(dataPath(GetParam()), &status);
    if (status == Ok) {
        Pixels pixels;
        // Reading the pixels brings out damage that the header does not show. The status of the
        // lock replaces that of the load, so the check below covers both stages.
        status = lockCopy(image.get(), PixelFormat24bppRGB, pixels);
    }
    EXPECT_NE(status, Ok);
}

INSTANTIATE_TEST_SUITE_P(Suites, BadFiles, ::testing::ValuesIn(kBadFiles));

} // namespace
} // namespace orl::gdiplus::test
