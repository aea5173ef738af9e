// Save -> load round trips per encoder and pixel format, and the encoder parameters the page writer
// passes: what each encoder writes, what it ignores, and that a failed save leaves nothing behind.
#include "GdiPlusTestSupport.h"

#include <tiffio.h>

#include <fstream>

namespace orl::gdiplus::test {
namespace {

// Both colours are fully opaque. The 1bpp cases use them in both orders, so an encoder that
// assumed index 0 is always black would fail on the palette check.
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;

// A deterministic pattern in any stored format, with a palette for the indexed ones.
struct Sample {
    // At 8bpp a row is 37 bytes in a stride of 40, at 24bpp 111 bytes in a stride of 112; 32bpp
    // rows fill their 148 bytes exactly.
    UINT width = 37; // odd, so rows carry padding
    UINT height = 23;
    PixelFormat format;
    std::vector<ARGB> palette;
    // Bytes from one row to the next, a multiple of 4 and positive, so row 0 is the top row in
    // memory.
    INT stride;
    std::vector<BYTE> pixels;

    // The body reads the member palette and not p, which has been moved from by then. An 8bpp
    // sample needs at least one palette entry, because its size is the divisor below.
    Sample(PixelFormat f, std::vector<ARGB> p = {}) : format(f), palette(std::move(p)) {
        // Rounds the row up to whole 32-bit words. For 1bpp, 37 bits give (37 + 31) / 32 = 2
        // words, or 8 bytes.
        stride = static_cast<INT>(((width * GetPixelFormatSize(f) + 31) / 32) * 4);
        pixels.assign(static_cast<std::size_t>(stride) * height, 0);
        // Only the bytes that hold pixels get the pattern, so padding stays zero. For 1bpp this is
        // (37 + 7) / 8 = 5 bytes of the 8.
        const UINT bytesPerRow = (width * GetPixelFormatSize(f) + 7) / 8;
        // The value depends on both column and row, so shifted, swapped or flipped rows show up as
        // differences. Byte 2 of row 1 is (14 + 13) ^ 8 = 19; larger sums wrap to 8 bits.
        for (UINT y = 0; y < height; ++y)
            for (UINT i = 0; i < bytesPerRow; ++i)
                pixels[y * stride + i] = static_cast<BYTE>((i * 7 + y * 13) ^ (y << 3));
        // Brings each index inside a short palette: with 16 entries, 19 becomes 3. A full palette
        // is left out because every byte is a valid index already, and 256 cast to BYTE would be a
        // divisor of zero.
        if (f == PixelFormat8bppIndexed && palette.size() < 256)
            for (UINT y = 0; y < height; ++y)
                for (UINT x = 0; x < width; ++x)
                    pixels[y * stride + x] %= static_cast<BYTE>(palette.size());
        // Alpha: the first columns fully transparent (colour zero, as every encoder keeps it),
        // the rest opaque.
        if (f == PixelFormat32bppARGB)
            for (UINT y = 0; y < height; ++y)
                for (UINT x = 0; x < width; ++x) {
                    // A 32bpp pixel lies in memory as blue, green, red, alpha, so p[3] is alpha
                    // and the first three bytes are the colour.
                    BYTE* p = &pixels[y * stride + 4 * x];
                    p[3] = x < 3 ? 0 : 255;
                    if (x < 3)
                        std::fill_n(p, 3, 0);
                }
    }

    // Builds the image from the current contents of pixels, so a test that wants other pixels must
    // change them before this call. Checks here are EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    ImagePtr bitmap() {
        ImagePtr image = bitmapFromPixels(width, height, format, pixels, stride);
        if (!palette.empty()) {
            // ColorPalette ends in an array declared with one entry, so the real entries need a
            // larger block. Sixteen colours take 12 + 64 = 76 bytes, one entry more than needed,
            // and the vector zeroes the flags.
            std::vector<BYTE> block(sizeof(ColorPalette) + palette.size() * sizeof(ARGB));
            auto* p = reinterpret_cast<ColorPalette*>(block.data());
            p->Count = static_cast<UINT>(palette.size());
            std::copy(palette.begin(), palette.end(), p->Entries);
            EXPECT_EQ(GdipSetImagePalette(image.get(), p), Ok);
        }
        // The two values differ from each other and from the 96 dpi default, so swapped axes or a
        // lost resolution are both noticed.
        EXPECT_EQ(GdipBitmapSetResolution(asBitmap(image), 300, 200), Ok);
        return image;
    }
};

// Index and grey level are the same number here: entry 128 is 0xFF808080. Comparing indices
// therefore compares levels.
std::vector<ARGB> greyRamp() {
    std::vector<ARGB> p(256);
    for (ARGB i = 0; i < 256; ++i)
        p[i] = 0xFF000000 | i << 16 | i << 8 | i;
    return p;
}

// Sixteen distinct opaque colours, none of them grey, so an encoder that treated the page as
// greyscale would lose them. Entry 15 is red 240, green 120, blue 75, or 0xFFF0784B.
std::vector<ARGB> colours() {
    std::vector<ARGB> p(16);
    for (ARGB i = 0; i < 16; ++i)
        p[i] = 0xFF000000 | (i * 16) << 16 | (255 - i * 9) << 8 | (i * 5);
    return p;
}

struct LosslessCase {
    const char16_t* mime;
    const char* extension;
    PixelFormat format;
    std::vector<ARGB> palette;
    // False for GIF, where the test expects 96 dpi after loading in place of the 300 x 200 that
    // was set.
    bool keepsResolution;
};

class Lossless : public GdiPlusTest, public ::testing::WithParamInterface<LosslessCase> {};

TEST_P(Lossless, SaveThenLoadGivesTheSamePixelsPaletteAndResolution) {
    const LosslessCase& c = GetParam();
    Sample sample(c.format, c.palette);
    const ImagePtr original = sample.bitmap();
    const auto path = tempDir() / (std::string("page.") + c.extension);
    // No encoder parameters are passed, so this covers what each encoder does by default.
    ASSERT_EQ(save(original.get(), path, c.mime), Ok);

    const ImagePtr loaded = loadBitmap(path.string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(formatOf(loaded.get()), c.format);
    // TIFF stores a colour map of 2^bits entries, so a short palette comes back padded.
    const std::vector<ARGB> palette = paletteOf(loaded.get());
    // Stops the test before the comparison below could read past the end of a shorter loaded
    // palette. For 24bpp and 32bpp the expected palette is empty and both checks pass trivially.
    ASSERT_GE(palette.size(), c.palette.size());
    EXPECT_TRUE(std::equal(c.palette.begin(), c.palette.end(), palette.begin()));
    Pixels before;
    Pixels after;
    // Both images are locked in their own format, so for indexed pages the raw indices are
    // compared, not just the colours they lead to.
    ASSERT_EQ(lockCopy(original.get(), c.format, before), Ok);
    ASSERT_EQ(lockCopy(loaded.get(), c.format, after), Ok);
    EXPECT_EQ(before.bytes, after.bytes);
    REAL dpiX = 0;
    REAL dpiY = 0;
    GdipGetImageHorizontalResolution(loaded.get(), &dpiX);
    GdipGetImageVerticalResolution(loaded.get(), &dpiY);
    // The tolerance is for formats that store whole pixels per metre, such as PNG and BMP: 300 dpi
    // becomes 11811 per metre, which reads back as about 299.9994.
    EXPECT_NEAR(dpiX, c.keepsResolution ? 300 : 96, 0.01);
    EXPECT_NEAR(dpiY, c.keepsResolution ? 200 : 96, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Lossless,
    ::testing::Values(LosslessCase{u"image/tiff", "tif", PixelFormat1bppIndexed, {kBlack, kWhite}, true},
                      LosslessCase{u"image/tiff", "tif", PixelFormat1bppIndexed, {kWhite, kBlack}, true},
                      LosslessCase{u"image/tiff", "tif", PixelFormat8bppIndexed, greyRamp(), true},
                      LosslessCase{u"image/tiff", "tif", PixelFormat8bppIndexed, colours(), true},
                      LosslessCase{u"image/tiff", "tif", PixelFormat24bppRGB, {}, true},
                      LosslessCase{u"image/tiff", "tif", PixelFormat32bppARGB, {}, true},
                      LosslessCase{u"image/png", "png", PixelFormat1bppIndexed, {kBlack, kWhite}, true},
                      LosslessCase{u"image/png", "png", PixelFormat1bppIndexed, {kWhite, kBlack}, true},
                      LosslessCase{u"image/png", "png", PixelFormat8bppIndexed, greyRamp(), true},
                      LosslessCase{u"image/png", "png", PixelFormat8bppIndexed, colours(), true},
                      LosslessCase{u"image/png", "png", PixelFormat24bppRGB, {}, true},
                      LosslessCase{u"image/png", "png", PixelFormat32bppARGB, {}, true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat1bppIndexed, {kBlack, kWhite}, true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat1bppIndexed, {kWhite, kBlack}, true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat8bppIndexed, greyRamp(), true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat8bppIndexed, colours(), true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat24bppRGB, {}, true},
                      LosslessCase{u"image/bmp", "bmp", PixelFormat32bppARGB, {}, true},
                      LosslessCase{u"image/gif", "gif", PixelFormat8bppIndexed, greyRamp(), false}));

// What the TIFF encoder wrote, read back with libtiff itself.
struct TiffFacts {
    // The field types must match what libtiff writes for each tag, because TIFFGetField takes
    // untyped variable arguments. A tag that is absent leaves its field at zero.
    uint16_t compression = 0;
    uint16_t bitsPerSample = 0;
    float xResolution = 0;

    static TiffFacts of(const std::filesystem::path& path) {
        TiffFacts facts;
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        EXPECT_NE(tif, nullptr);
        // A file that cannot be opened has already failed the test above; returning zeros keeps a
        // null handle away from the libtiff calls.
        if (!tif)
            return facts;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &facts.compression);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &facts.bitsPerSample);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &facts.xResolution);
        TIFFClose(tif);
        return facts;
    }
};

struct CompressionCase {
    PixelFormat format;
    ULONG value;
    // Zero is free to mark a refusal because libtiff's COMPRESSION_NONE is 1.
    uint16_t tiffCompression; // 0: the save is refused
};

class TiffCompression : public GdiPlusTest, public ::testing::WithParamInterface<CompressionCase> {};

TEST_P(TiffCompression, WritesTheRequestedSchemeAndTheSamePixels) {
    const CompressionCase& c = GetParam();
    // The bilevel page puts white at index 0. Indexed formats need a palette; 24bpp gets an empty
    // one, which bitmap() skips.
    Sample sample(c.format, c.format == PixelFormat1bppIndexed   ? std::vector<ARGB>{kWhite, kBlack}
                            : c.format == PixelFormat8bppIndexed ? greyRamp()
                                                                 : std::vector<ARGB>{});
    const ImagePtr image = sample.bitmap();
    const auto path = tempDir() / "page.tif";
    // Kept as a named object because save receives a pointer to its list.
    const SingleParameter compression(EncoderCompression, c.value);
    const Status status = save(image.get(), path, u"image/tiff", &compression.list);
    // A refused scheme must give InvalidParameter and create no file. The test ends here, since
    // there is nothing to read back.
    if (c.tiffCompression == 0) {
        EXPECT_EQ(status, InvalidParameter);
        EXPECT_FALSE(std::filesystem::exists(path));
        return;
    }
    ASSERT_EQ(status, Ok);
    const TiffFacts facts = TiffFacts::of(path);
    EXPECT_EQ(facts.compression, c.tiffCompression);
    // TIFF counts bits per channel, so 24bpp reads as 8, while the indexed formats have one
    // channel and read as 1 or 8.
    EXPECT_EQ(facts.bitsPerSample, c.format == PixelFormat24bppRGB ? 8 : GetPixelFormatSize(c.format));
    EXPECT_EQ(facts.xResolution, 300);
    Pixels before;
    Pixels after;
    const ImagePtr loaded = loadBitmap(path.string());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(lockCopy(image.get(), c.format, before), Ok);
    ASSERT_EQ(lockCopy(loaded.get(), c.format, after), Ok);
    EXPECT_EQ(before.bytes, after.bytes);
}

// The CCITT schemes code bilevel images only, so they are expected to work at 1bpp and to be
// refused at 8bpp and 24bpp.
INSTANTIATE_TEST_SUITE_P(
    Matrix, TiffCompression,
    ::testing::Values(
        CompressionCase{PixelFormat1bppIndexed, EncoderValueCompressionCCITT4, COMPRESSION_CCITTFAX4},
        CompressionCase{PixelFormat1bppIndexed, EncoderValueCompressionCCITT3, COMPRESSION_CCITTFAX3},
        CompressionCase{PixelFormat1bppIndexed, EncoderValueCompressionNone, COMPRESSION_NONE},
        CompressionCase{PixelFormat1bppIndexed, EncoderValueCompressionLZW, COMPRESSION_LZW},
        CompressionCase{PixelFormat8bppIndexed, EncoderValueCompressionLZW, COMPRESSION_LZW},
        CompressionCase{PixelFormat8bppIndexed, EncoderValueCompressionNone, COMPRESSION_NONE},
        CompressionCase{PixelFormat24bppRGB, EncoderValueCompressionLZW, COMPRESSION_LZW},
        CompressionCase{PixelFormat24bppRGB, EncoderValueCompressionNone, COMPRESSION_NONE},
        CompressionCase{PixelFormat24bppRGB, EncoderValueCompressionCCITT4, 0},
        CompressionCase{PixelFormat8bppIndexed, EncoderValueCompressionCCITT3, 0}));

// Size stands in for quality: the same pixels at a higher quality setting give a larger file.
// file_size throws if the save wrote nothing.
std::uintmax_t jpegSize(GpImage* image, const std::filesystem::path& path,
                        const EncoderParameters* parameters) {
    EXPECT_EQ(save(image, path, u"image/jpeg", parameters), Ok);
    return std::filesystem::file_size(path);
}

// Equal sizes for a compression parameter, quality 75 and no parameters show that the first is
// ignored and that 75 is the default. Qualities 10 and 95 must then fall on either side of that
// size.
TEST_F(GdiPlusTest, JpegHonoursQualityAndIgnoresCompression) {
    Sample sample(PixelFormat24bppRGB);
    const ImagePtr image = sample.bitmap();
    const SingleParameter none(EncoderCompression, EncoderValueCompressionNone);
    const SingleParameter quality75(EncoderQuality, 75);
    const SingleParameter quality10(EncoderQuality, 10);
    const SingleParameter quality95(EncoderQuality, 95);
    const auto withCompression = jpegSize(image.get(), tempDir() / "a.jpg", &none.list);
    EXPECT_EQ(withCompression, jpegSize(image.get(), tempDir() / "b.jpg", &quality75.list));
    EXPECT_EQ(withCompression, jpegSize(image.get(), tempDir() / "c.jpg", nullptr));
    EXPECT_LT(jpegSize(image.get(), tempDir() / "d.jpg", &quality10.list), withCompression);
    EXPECT_GT(jpegSize(image.get(), tempDir() / "e.jpg", &quality95.list), withCompression);

    const ImagePtr loaded = loadBitmap((tempDir() / "a.jpg").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(formatOf(loaded.get()), PixelFormat24bppRGB);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(loaded.get(), &dpi);
    EXPECT_EQ(dpi, 300);
}

TEST_F(GdiPlusTest, JpegOfAGreyPageStaysGreyAndCloseToTheOriginal) {
    Sample sample(PixelFormat8bppIndexed, greyRamp());
    // Replaces the harsh pattern with a smooth ramp from 0 to 36 * 6 = 216, which JPEG reproduces
    // closely enough for a tolerance of 4 levels. This has to come before bitmap().
    for (UINT y = 0; y < sample.height; ++y)
        for (UINT x = 0; x < sample.width; ++x)
            sample.pixels[y * sample.stride + x] = static_cast<BYTE>(x * 6);
    const ImagePtr image = sample.bitmap();
    const SingleParameter quality(EncoderQuality, 95);
    ASSERT_EQ(save(image.get(), tempDir() / "grey.jpg", u"image/jpeg", &quality.list), Ok);
    const ImagePtr loaded = loadBitmap((tempDir() / "grey.jpg").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(formatOf(loaded.get()), PixelFormat8bppIndexed);
    Pixels before;
    Pixels after;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat8bppIndexed, before), Ok);
    ASSERT_EQ(lockCopy(loaded.get(), PixelFormat8bppIndexed, after), Ok);
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
        EXPECT_NEAR(before.bytes[i], after.bytes[i], 4) << i;
}

// The save succeeds despite the quality value, and the file is LZW, the scheme used when no
// compression is asked for.
TEST_F(GdiPlusTest, TiffIgnoresQuality) {
    Sample sample(PixelFormat1bppIndexed, {kBlack, kWhite});
    const ImagePtr image = sample.bitmap();
    const SingleParameter quality(EncoderQuality, 80);
    EXPECT_EQ(save(image.get(), tempDir() / "q.tif", u"image/tiff", &quality.list), Ok);
    EXPECT_EQ(TiffFacts::of(tempDir() / "q.tif").compression, COMPRESSION_LZW);
}

// Covers two failures: a scheme the pixel format cannot use, and a target directory that does not
// exist.
TEST_F(GdiPlusTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const auto path = tempDir() / "page.tif";
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before any save touches the path.
    std::ofstream(path) << "previous page";
    Sample sample(PixelFormat24bppRGB);
    const ImagePtr image = sample.bitmap();
    const SingleParameter refused(EncoderCompression, EncoderValueCompressionCCITT4);
    EXPECT_NE(save(image.get(), path, u"image/tiff", &refused.list), Ok);
    EXPECT_NE(save(image.get(), tempDir() / "missing" / "page.tif", u"image/tiff"), Ok);
    std::ifstream kept(path);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "previous page");
    // Counts the entries in the directory. Only page.tif may be there, so a leftover temporary
    // file or a newly created "missing" directory would make it 2 or more.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(tempDir()), std::filesystem::directory_iterator()),
        1);
}

TEST_F(GdiPlusTest, SaveReplacesAnExistingFile) {
    const auto path = tempDir() / "page.png";
    std::ofstream(path) << "previous page";
    Sample sample(PixelFormat24bppRGB);
    const ImagePtr image = sample.bitmap();
    ASSERT_EQ(save(image.get(), path, u"image/png"), Ok);
    // The old text is not an image, so a successful load shows that the new page took its place.
    EXPECT_TRUE(loadBitmap(path.string()));
}

} // namespace
} // namespace orl::gdiplus::test
