// Thumbnails come back in exactly the requested size, area-averaged (a fine checkerboard turns
// mid-grey), and a JPEG thumbnail from the decoder's reduced scale matches one from the full page.
#include "GdiPlusTestSupport.h"

namespace orl::gdiplus::test {
namespace {

// Black and white alternating pixels, so any 2 x 2 box averages to mid-grey.
ImagePtr checkerboard(UINT width, UINT height, std::vector<BYTE>& pixels) {
    // Rows of a 1 bpp bitmap are padded to whole 32-bit words: 50 pixels give (50 + 31) / 32 = 2
    // words, so 8 bytes, and 200 pixels give 28.
    const INT stride = static_cast<INT>(((width + 31) / 32) * 4);
    pixels.assign(static_cast<std::size_t>(stride) * height, 0);
    // A set bit is a white pixel, and the highest bit of a byte is its leftmost pixel. In row 1, x
    // = 10 sets 0x80 >> 2 = 0x20 in the second byte.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            if ((x + y) % 2)
                pixels[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    return bitmapFromPixels(width, height, PixelFormat1bppIndexed, pixels, stride);
}

// EXPECT is used because ASSERT needs a void function. A failed call is recorded here and the
// returned holder can be empty, so callers have to check it before use.
ImagePtr thumbnailOf(GpImage* image, UINT width, UINT height) {
    GpImage* thumb = nullptr;
    EXPECT_EQ(GdipGetImageThumbnail(image, width, height, &thumb, nullptr, nullptr), Ok);
    return ImagePtr(thumb);
}

struct SizeCase {
    UINT width;
    UINT height;
    UINT thumbWidth;
    UINT thumbHeight;
    int blackPixelsSeen; // in the first row: 0 when every pixel averaged to grey
};

class ThumbnailSizes : public GdiPlusTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ThumbnailSizes, AreExactAndAreaAveraged) {
    const SizeCase& c = GetParam();
    std::vector<BYTE> pixels;
    const ImagePtr page = checkerboard(c.width, c.height, pixels);
    const ImagePtr thumb = thumbnailOf(page.get(), c.thumbWidth, c.thumbHeight);
    ASSERT_TRUE(thumb);
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(thumb.get(), &width);
    GdipGetImageHeight(thumb.get(), &height);
    EXPECT_EQ(width, c.thumbWidth);
    EXPECT_EQ(height, c.thumbHeight);
    EXPECT_EQ(formatOf(thumb.get()), PixelFormat32bppPARGB);
    Pixels locked;
    ASSERT_EQ(lockCopy(thumb.get(), PixelFormat32bppPARGB, locked), Ok);
    int black = 0;
    for (UINT x = 0; x < width; ++x) {
        // PARGB pixels lie in memory as blue, green, red, alpha, so p[3] is the alpha and p[0] the
        // blue value, which stands for the grey level here.
        const BYTE* p = locked.row(0) + 4 * x;
        EXPECT_EQ(p[3], 255);
        // In the enlarging case only the black pixels are counted. The grey level is checked only
        // where no black is expected.
        if (p[0] == 0) {
            ++black;
        } else if (c.blackPixelsSeen == 0) {
            EXPECT_EQ(p[0], 128) << x;
        }
    }
    EXPECT_EQ(black, c.blackPixelsSeen);
}

// The first two cases halve the page, so each thumbnail pixel averages two black and two white
// pixels: 510 / 4 = 127.5, expected as 128. The third enlarges three times: 25 of the 50 pixels in
// row 0 are black and each covers three columns, which gives 75.
INSTANTIATE_TEST_SUITE_P(Boxes, ThumbnailSizes,
                         ::testing::Values(SizeCase{200, 300, 100, 150, 0}, SizeCase{300, 200, 150, 100, 0},
                                           SizeCase{50, 50, 150, 150, 75}));

TEST_F(GdiPlusTest, JpegThumbnailFromTheReducedDecodeMatchesTheFullDecode) {
    const UINT width = 1600;
    const UINT height = 1200;
    // 4800 bytes is already a multiple of four, so these rows need no padding.
    const INT stride = width * 3;
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            BYTE* p = &pixels[y * stride + 3 * x];
            // Two smooth ramps and a pattern of 40-pixel squares in the third channel. A square is
            // about 3.75 thumbnail pixels wide, so its edges survive the reduction and a shifted
            // or badly averaged result shows up.
            p[0] = static_cast<BYTE>(x * 255 / width);
            p[1] = static_cast<BYTE>(y * 255 / height);
            p[2] = static_cast<BYTE>(((x / 40 + y / 40) % 2) * 200);
        }
    const ImagePtr source = bitmapFromPixels(width, height, PixelFormat24bppRGB, pixels, stride);
    const auto path = tempDir() / "page.jpg";
    ASSERT_EQ(save(source.get(), path, u"image/jpeg"), Ok);

    // The file is loaded twice because locking decodes an image fully. The first image must stay
    // unlocked until its thumbnail is made, or both thumbnails would come from full pixels.
    const ImagePtr reducedPage = loadBitmap(path.string());
    const ImagePtr fullPage = loadBitmap(path.string());
    Pixels decoded;
    ASSERT_EQ(lockCopy(fullPage.get(), PixelFormat24bppRGB, decoded), Ok); // forces the full decode
    Pixels reduced;
    Pixels full;
    ASSERT_EQ(lockCopy(thumbnailOf(reducedPage.get(), 150, 113).get(), PixelFormat32bppPARGB, reduced), Ok);
    ASSERT_EQ(lockCopy(thumbnailOf(fullPage.get(), 150, 113).get(), PixelFormat32bppPARGB, full), Ok);
    // The loop below indexes both buffers with one counter, so their sizes must agree first.
    ASSERT_EQ(reduced.bytes.size(), full.bytes.size());
    double difference = 0;
    for (std::size_t i = 0; i < full.bytes.size(); ++i)
        difference += std::abs(int{reduced.bytes[i]} - int{full.bytes[i]});
    // This is the mean difference per byte, alpha included. JPEG scaling and area averaging round
    // differently, so a small deviation is allowed instead of equality.
    EXPECT_LT(difference / full.bytes.size(), 2.0);
}

TEST_F(GdiPlusTest, ThumbnailCanBeAbortedByItsCallback) {
    std::vector<BYTE> pixels;
    const ImagePtr page = checkerboard(16, 16, pixels);
    GpImage* thumb = nullptr;
    // A lambda without captures converts to the plain function pointer that the API takes. Its
    // TRUE asks for the work to stop.
    const GetThumbnailImageAbort abort = [](void*) -> BOOL { return TRUE; };
    EXPECT_EQ(GdipGetImageThumbnail(page.get(), 8, 8, &thumb, abort, nullptr), Aborted);
    EXPECT_EQ(thumb, nullptr);
}

} // namespace
} // namespace orl::gdiplus::test
