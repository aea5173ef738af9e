// Resolution as each format states it, with its unit, and 96 dpi where a file says nothing.
// The suite files of DecoderConformance_test cover BMP pixels per metre, PNG pHYs and files
// without any; these cases need files made for the purpose.
#include "GdiPlusTestSupport.h"

#include <tiffio.h>

#include <functional>

namespace orl::gdiplus::test {
namespace {

void writeTiff(const std::filesystem::path& path, float x, float y, uint16_t unit) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, x);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, y);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, unit);
    BYTE row[8] = {};
    TIFFWriteScanline(tif, row, 0, 0);
    TIFFClose(tif);
}

// A JPEG of ours with its JFIF segment replaced: density unit 0 (aspect only), then an EXIF block
// of 200 x 150 per inch (big-endian), or nothing at all.
void writeJpeg(const std::filesystem::path& path, bool withExif) {
    std::vector<BYTE> pixels(8 * 2, 0x80);
    const ImagePtr image = bitmapFromPixels(2, 2, PixelFormat24bppRGB, pixels, 8);
    ASSERT_EQ(save(image.get(), path, u"image/jpeg"), Ok);
    std::vector<BYTE> bytes = readAll(path);
    ASSERT_EQ(bytes[3], 0xE0);    // APP0 follows the start marker
    bytes[2 + 2 + 2 + 5 + 2] = 0; // density unit
    if (withExif) {
        const std::vector<BYTE> app1 = {
            0xFF, 0xE1, 0, 74,  'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, // TIFF header
            0,    3,                                                                   // three entries
            0x01, 0x1A, 0, 5,   0,   0,   0,   1,   0, 0, 0,   50,                     // XResolution at 50
            0x01, 0x1B, 0, 5,   0,   0,   0,   1,   0, 0, 0,   58,                     // YResolution at 58
            0x01, 0x28, 0, 3,   0,   0,   0,   1,   0, 2, 0,   0,                      // inch
            0,    0,    0, 0,                                                          // no next directory
            0,    0,    0, 200, 0,   0,   0,   1,   0, 0, 0,   150, 0, 0,  0, 1};
        bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
    }
    writeAll(path, bytes);
}

struct ResolutionCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    REAL x;
    REAL y;
};

class Resolution : public GdiPlusTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, IsReadWithItsUnit) {
    const auto path = tempDir() / GetParam().name;
    GetParam().make(path);
    const ImagePtr image = loadBitmap(path.string());
    ASSERT_TRUE(image);
    REAL x = 0;
    REAL y = 0;
    GdipGetImageHorizontalResolution(image.get(), &x);
    GdipGetImageVerticalResolution(image.get(), &y);
    EXPECT_NEAR(x, GetParam().x, 0.01);
    EXPECT_NEAR(y, GetParam().y, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Resolution,
    ::testing::Values(
        ResolutionCase{"inch.tif", [](const auto& p) { writeTiff(p, 300, 200, RESUNIT_INCH); }, 300, 200},
        ResolutionCase{"centimetre.tif", [](const auto& p) { writeTiff(p, 100, 50, RESUNIT_CENTIMETER); },
                       254, 127},
        ResolutionCase{"exif.jpg", [](const auto& p) { writeJpeg(p, true); }, 200, 150},
        ResolutionCase{"aspect-only.jpg", [](const auto& p) { writeJpeg(p, false); }, 96, 96}));

} // namespace
} // namespace orl::gdiplus::test
