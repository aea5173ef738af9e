// A load whose row table cannot be had fails like any failed load: the record stays empty and keeps
// the depth it had, so that a new record reports depth 0. The row table is the one allocation of
// its size in a load; this program refuses it on request.
#include "ImageFixtures.h"

#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

std::size_t g_refusedSize = 0;
int g_refusals = 0;

} // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (size != 0 && size == g_refusedSize) {
        ++g_refusals;
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

constexpr INT kWidth = 16;
constexpr INT kHeight = 37;

// Refuses the row table of a page of kHeight rows while it lives.
class RefusedRowTable {
public:
    RefusedRowTable() {
        g_refusedSize = sizeof(BYTE*) * kHeight;
        g_refusals = 0;
    }
    ~RefusedRowTable() { g_refusedSize = 0; }
    int Refusals() const { return g_refusals; }
};

fixtures::Picture GreyPicture() {
    fixtures::Picture picture = fixtures::MakePicture(kWidth, kHeight, Gdiplus::PixelFormat8bppIndexed);
    for (Gdiplus::ARGB level = 0; level < 256; ++level)
        picture.palette.push_back(0xFF000000u | level << 16 | level << 8 | level);
    return picture;
}

TEST(RasterPageMemory, ALoadWithoutItsRowTableFailsAndKeepsTheDepthTheRecordHad) {
    fixtures::TempFolder folder;
    fixtures::WriteBilevelTiff(folder.File("bilevel.tif"), kWidth, kHeight, 300, 300);
    fixtures::Picture grey = GreyPicture();
    fixtures::Write(folder.File("grey.png"), u"image/png", grey);
    fixtures::Picture colour = fixtures::MakePicture(kWidth, kHeight, Gdiplus::PixelFormat24bppRGB);
    fixtures::Write(folder.File("colour.png"), u"image/png", colour);

    const struct {
        const char* file;
        UINT depth;
    } files[] = {{"bilevel.tif", 1}, {"grey.png", 8}, {"colour.png", 24}};
    for (const auto& f : files) {
        const std::u16string path = folder.Path(f.file);
        CRasterPage loaded;
        ASSERT_EQ(loaded.LoadFromFile(path.c_str()), 0) << f.file;
        ASSERT_EQ(loaded.m_bitCount, f.depth) << f.file;

        for (const UINT before : {0u, 1u}) {
            CRasterPage page;
            if (before != 0) {
                ASSERT_EQ(page.LoadFromFile(folder.Path("bilevel.tif").c_str()), 0);
            }
            RefusedRowTable refused;
            EXPECT_EQ(page.LoadFromFile(path.c_str()), 1) << f.file;
            EXPECT_EQ(refused.Refusals(), 1) << f.file;
            EXPECT_FALSE(page.m_rows || page.m_bits) << f.file;
            EXPECT_EQ(page.m_path[0], u'\0') << f.file;
            EXPECT_EQ(page.m_bitCount, before) << f.file << " after a record of depth " << before;
        }
    }
}

} // namespace
