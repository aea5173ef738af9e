// Bitmaps of the class library come in through their handle: monochrome ones as 1bppIndexed with a
// black-first palette, colour ones as 32bppRGB, with the same pixels.
#include "GdiPlusTestSupport.h"

#include <classlib/WinGdi.h>

namespace orl::gdiplus::test {
namespace {

struct GdiObject {
    HBITMAP handle;
    ~GdiObject() { DeleteObject(handle); }
};

TEST_F(GdiPlusTest, MonochromeBitmapBecomesOneBitIndexed) {
    // 10 x 2, rows padded to two bytes; a set bit is white.
    const BYTE rows[] = {0b10110000, 0b01000000, 0b00000001, 0b11000000};
    const GdiObject bitmap{CreateBitmap(10, 2, 1, 1, rows)};
    GpBitmap* raw = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(bitmap.handle, nullptr, &raw), Ok);
    const ImagePtr image(raw);
    EXPECT_EQ(formatOf(image.get()), PixelFormat1bppIndexed);
    EXPECT_EQ(paletteOf(image.get()), (std::vector<ARGB>{0xFF000000, 0xFFFFFFFF}));
    Pixels pixels;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat1bppIndexed, pixels), Ok);
    EXPECT_EQ(pixels.bytes, (std::vector<BYTE>{0b10110000, 0b01000000, 0b00000001, 0b11000000}));
}

TEST_F(GdiPlusTest, ColourBitmapBecomes32BitRgb) {
    const DWORD rows[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00102030};
    const GdiObject bitmap{CreateBitmap(2, 2, 1, 32, rows)};
    GpBitmap* raw = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromHBITMAP(bitmap.handle, nullptr, &raw), Ok);
    const ImagePtr image(raw);
    EXPECT_EQ(formatOf(image.get()), PixelFormat32bppRGB);
    Pixels pixels;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat24bppRGB, pixels), Ok);
    EXPECT_EQ(pixels.bytes, (std::vector<BYTE>{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0x30, 0x20, 0x10}));
}

TEST_F(GdiPlusTest, UnknownHandleIsRefused) {
    GpBitmap* raw = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromHBITMAP(reinterpret_cast<HBITMAP>(0x1234), nullptr, &raw),
              InvalidParameter);
    EXPECT_EQ(raw, nullptr);
}

} // namespace
} // namespace orl::gdiplus::test
