// Damaged and hostile files: every decoder gives a status or a partly decoded image of the stated
// size, never a crash or a read outside a buffer (the sanitizer build checks the latter), and a
// tiny file cannot make a decoder allocate for a huge image.
#include "GdiPlusTestSupport.h"

#include <gif_lib.h>
#include <sys/stat.h>

namespace orl::gdiplus::test {
namespace {

// Everything a reader of the station does with a file; statuses may fail, nothing may crash.
Status exercise(const std::filesystem::path& path, UINT& width) {
    Status status = Ok;
    const ImagePtr image = loadBitmap(path.string(), &status);
    if (!image)
        return status;
    GdipGetImageWidth(image.get(), &width);
    Pixels pixels;
    status = lockCopy(image.get(), PixelFormat24bppRGB, pixels);
    GpImage* thumb = nullptr;
    if (GdipGetImageThumbnail(image.get(), 12, 9, &thumb, nullptr, nullptr) == Ok)
        GdipDisposeImage(thumb);
    return status;
}

struct Damage {
    const char16_t* mime;
    PixelFormat format;
};

class DamagedFiles : public GdiPlusTest, public ::testing::WithParamInterface<Damage> {
protected:
    std::vector<BYTE> goodFile() {
        const UINT width = 64;
        const UINT height = 48;
        const INT stride = static_cast<INT>(((width * GetPixelFormatSize(GetParam().format) + 31) / 32) * 4);
        pixels_.resize(static_cast<std::size_t>(stride) * height);
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = static_cast<BYTE>(i * 31 / 7);
        const ImagePtr image = bitmapFromPixels(width, height, GetParam().format, pixels_, stride);
        const auto path = tempDir() / "good";
        EXPECT_EQ(save(image.get(), path, GetParam().mime), Ok);
        return readAll(path);
    }

private:
    std::vector<BYTE> pixels_;
};

TEST_P(DamagedFiles, TruncatedGiveAStatusOrTheStatedSize) {
    const std::vector<BYTE> good = goodFile();
    for (std::size_t keep :
         {std::size_t{0}, std::size_t{8}, good.size() / 3, good.size() / 2, good.size() - 1}) {
        writeAll(tempDir() / "cut", std::vector<BYTE>(good.begin(), good.begin() + keep));
        UINT width = 64;
        exercise(tempDir() / "cut", width);
        EXPECT_EQ(width, 64u) << keep;
    }
}

TEST_P(DamagedFiles, CorruptedGiveAStatusOrTheStatedSize) {
    const std::vector<BYTE> good = goodFile();
    for (std::size_t at : {std::size_t{10}, std::size_t{20}, good.size() / 4, good.size() / 2}) {
        std::vector<BYTE> bad = good;
        for (std::size_t i = at; i < std::min(bad.size(), at + 24); ++i)
            bad[i] ^= static_cast<BYTE>(0x5A + i);
        writeAll(tempDir() / "bad", bad);
        UINT width = 64;
        exercise(tempDir() / "bad", width);
        EXPECT_EQ(width, 64u) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, DamagedFiles,
                         ::testing::Values(Damage{u"image/tiff", PixelFormat1bppIndexed},
                                           Damage{u"image/tiff", PixelFormat24bppRGB},
                                           Damage{u"image/jpeg", PixelFormat24bppRGB},
                                           Damage{u"image/png", PixelFormat8bppIndexed},
                                           Damage{u"image/png", PixelFormat24bppRGB},
                                           Damage{u"image/bmp", PixelFormat24bppRGB},
                                           Damage{u"image/gif", PixelFormat8bppIndexed}));

struct Bomb {
    const char* name;
    std::vector<BYTE> bytes;
    Status expected; // InvalidParameter: our size check; GenericError: the header is refused outright
};

class SizeBombs : public GdiPlusTest, public ::testing::WithParamInterface<Bomb> {};

TEST_P(SizeBombs, AreRefusedBeforeAnyAllocation) {
    writeAll(tempDir() / "bomb", GetParam().bytes);
    UINT width = 0;
    EXPECT_EQ(exercise(tempDir() / "bomb", width), GetParam().expected);
}

// Headers only, each claiming more than 2^28 pixels or more than 65,535 a side.
INSTANTIATE_TEST_SUITE_P(
    Headers, SizeBombs,
    ::testing::Values(
        Bomb{"gif",
             {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00},
             InvalidParameter},
        Bomb{"bmp",
             {'B',  'M',  0,    0, 0,    0,    0,    0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
              0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
              0,    0,    0,    0, 0,    0,    0,    0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0},
             GenericError},
        // 60000 x 60000, 8 bits, one strip.
        Bomb{"tiff",
             {'I',  'I',  42, 0, 8, 0, 0, 0, 5,    0, 0, 1,    4,    0, 1, 0, 0, 0, 0x60,
              0xEA, 0,    0,  1, 1, 4, 0, 1, 0,    0, 0, 0x60, 0xEA, 0, 0, 2, 1, 3, 0,
              1,    0,    0,  0, 8, 0, 0, 0, 0x11, 1, 4, 0,    1,    0, 0, 0, 8, 0, 0,
              0,    0x17, 1,  4, 0, 1, 0, 0, 0,    1, 0, 0,    0,    0, 0, 0, 0},
             InvalidParameter},
        // 65000 x 65000 baseline frame and scan header.
        Bomb{"jpeg",
             {0xFF, 0xD8, 0xFF, 0xC0, 0,    17, 8,  0xFD, 0xE8, 0xFD, 0xE8, 3,    1, 0x11, 0, 2,  0x11, 0,
              3,    0x11, 0,    0xFF, 0xDA, 0,  12, 3,    1,    0,    2,    0x11, 3, 0x11, 0, 63, 0},
             InvalidParameter},
        // 100000 x 100000 IHDR with a valid checksum: libpng's user limits, which we set, refuse it.
        Bomb{"png",
             {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00,
              0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x01, 0x86, 0xA0, 0x00, 0x01,
              0x86, 0xA0, 0x08, 0x02, 0x00, 0x00, 0x00, 0x27, 0x30, 0x9C, 0x9F},
             GenericError}));

// A legal progressive JPEG of 704 scans (every AC coefficient in a band of its own, refined bit by
// bit): decoding it is refused, as decoding thousands of scans only burns time.
TEST_F(GdiPlusTest, JpegWithTooManyScansIsRefused) {
    std::vector<jpeg_scan_info> script;
    for (int al = 10; al >= 0; --al)
        script.push_back({1, {0}, 0, 0, al == 10 ? 0 : al + 1, al});
    for (int k = 1; k < 64; ++k)
        for (int al = 10; al >= 0; --al)
            script.push_back({1, {0}, k, k, al == 10 ? 0 : al + 1, al});
    writeAll(tempDir() / "scans.jpg",
             libjpegEncode({16, 16, JCS_GRAYSCALE, 1, false, script}, std::vector<BYTE>(16 * 16, 0x80)));

    UINT width = 0;
    EXPECT_EQ(exercise(tempDir() / "scans.jpg", width), GenericError);
    EXPECT_EQ(width, 16u);
}

TEST_F(GdiPlusTest, ManyGifFramesAreCountedWithoutKeepingThem) {
    const auto path = tempDir() / "frames.gif";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 1, 1, 1, 0, map);
    GifPixelType pixel = 1;
    const int frames = 20000;
    for (int i = 0; i < frames; ++i) {
        EGifPutImageDesc(gif, 0, 0, 1, 1, false, nullptr);
        EGifPutLine(gif, &pixel, 1);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    const ImagePtr image = loadBitmap(path.string());
    ASSERT_TRUE(image);
    UINT count = 0;
    ASSERT_EQ(GdipImageGetFrameCount(image.get(), &FrameDimensionTime, &count), Ok);
    EXPECT_EQ(count, static_cast<UINT>(frames));
}

} // namespace
} // namespace orl::gdiplus::test

namespace orl::gdiplus::test {
namespace {

// An image named through a link, or a FIFO under an image's name, is refused without being read or
// waited for: in a folder others write, a link could show any picture of the user's.
TEST_F(GdiPlusTest, ImagesNamedThroughALinkOrAFifoAreRefused) {
    const std::filesystem::path image = dataPath("bmp/pal1.bmp");
    std::filesystem::create_symlink(image, tempDir() / "link.bmp");
    ASSERT_EQ(::mkfifo((tempDir() / "fifo.bmp").c_str(), 0644), 0);
    std::filesystem::create_directory(tempDir() / "folder.bmp");
    Status status = Ok;
    EXPECT_TRUE(loadBitmap(image.string(), &status));
    for (const char* name : {"link.bmp", "fifo.bmp", "folder.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loadBitmap((tempDir() / name).string(), &status));
        EXPECT_EQ(status, UnknownImageFormat);
    }
}

} // namespace
} // namespace orl::gdiplus::test
