// Opening a file reads its header only: size, format, resolution and frame count are known before
// any pixel is decoded, and the pixels are read when they are first locked. A file emptied between
// the two shows it, and is a file that shrinks under its reader: a failed lock, never a crash.
#include "GdiPlusTestSupport.h"

namespace orl::gdiplus::test {
namespace {

struct Probed {
    const char16_t* mime;
    PixelFormat format;
    REAL dpi;             // as the file states it
    bool pixelsReadLater; // GIF reads its whole file when opened, to count its frames
};

class HeaderProbe : public GdiPlusTest, public ::testing::WithParamInterface<Probed> {};

TEST_P(HeaderProbe, KnowsThePageBeforeItsPixelsAreRead) {
    const Probed& probed = GetParam();
    const UINT width = 64;
    const UINT height = 48;
    const INT stride = static_cast<INT>(((width * GetPixelFormatSize(probed.format) + 31) / 32) * 4);
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height, 0x35);
    const ImagePtr source = bitmapFromPixels(width, height, probed.format, pixels, stride);
    ASSERT_EQ(GdipBitmapSetResolution(asBitmap(source), 150, 150), Ok);
    const auto path = tempDir() / "page";
    ASSERT_EQ(save(source.get(), path, probed.mime), Ok);

    const ImagePtr image = loadBitmap(path.string());
    ASSERT_TRUE(image);
    std::filesystem::resize_file(path, 0);

    UINT w = 0, h = 0, frames = 0;
    REAL dpiX = 0, dpiY = 0;
    GUID dimension{};
    EXPECT_EQ(GdipGetImageWidth(image.get(), &w), Ok);
    EXPECT_EQ(GdipGetImageHeight(image.get(), &h), Ok);
    EXPECT_EQ(GdipGetImageHorizontalResolution(image.get(), &dpiX), Ok);
    EXPECT_EQ(GdipGetImageVerticalResolution(image.get(), &dpiY), Ok);
    EXPECT_EQ(GdipImageGetFrameDimensionsList(image.get(), &dimension, 1), Ok);
    EXPECT_EQ(GdipImageGetFrameCount(image.get(), &dimension, &frames), Ok);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(width, height));
    EXPECT_EQ(formatOf(image.get()), probed.format);
    // PNG and BMP store pixels per metre.
    EXPECT_NEAR(dpiX, probed.dpi, 0.05);
    EXPECT_NEAR(dpiY, probed.dpi, 0.05);
    EXPECT_EQ(frames, 1u);

    Pixels locked;
    EXPECT_EQ(lockCopy(image.get(), probed.format, locked) == Ok, !probed.pixelsReadLater);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeaderProbe,
                         ::testing::Values(Probed{u"image/tiff", PixelFormat1bppIndexed, 150, true},
                                           Probed{u"image/tiff", PixelFormat24bppRGB, 150, true},
                                           Probed{u"image/jpeg", PixelFormat24bppRGB, 150, true},
                                           Probed{u"image/png", PixelFormat8bppIndexed, 150, true},
                                           Probed{u"image/bmp", PixelFormat24bppRGB, 150, true},
                                           Probed{u"image/gif", PixelFormat8bppIndexed, 96, false}));

} // namespace
} // namespace orl::gdiplus::test
