// The owners of imaging-API images keep the status of their creation and then only failures.
#include "ImageFixtures.h"

#include <imagefile/CGdiBitmap.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Gdiplus;

TEST(GdiImageStatus, CreationStatusIsKeptUntilRead) {
    fixtures::TempFolder folder;
    CGdiPlusScope gdiplus;
    CGdiBitmap missing(folder.Path("missing.tif").c_str());
    EXPECT_NE(missing.GetLastStatus(), Ok);
    EXPECT_EQ(missing.GetLastStatus(), Ok);
    EXPECT_EQ(missing.GetWidth(), 0u);
}

TEST(GdiImageStatus, LaterCallsLeaveOnlyTheirFailureAndCloneCarriesIt) {
    CGdiPlusScope gdiplus;
    std::vector<BYTE> pixels(4 * 2, 0);
    CGdiBitmap bitmap(1, 2, 4, PixelFormat24bppRGB, pixels.data());
    BitmapData data{};
    EXPECT_NE(bitmap.LockBits(Rect{0, 0, 5, 5}, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(bitmap.GetHeight(), 2u); // a later success does not hide the failure
    const std::unique_ptr<CGdiImage> copy = bitmap.Clone();
    EXPECT_EQ(copy->GetLastStatus(), InvalidParameter);
    EXPECT_EQ(copy->GetWidth(), 1u);
    EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(bitmap.GetLastStatus(), Ok);
}

} // namespace
