// The API's own contract: start-up counting, in-place memory bitmaps, locks with conversion,
// palettes, the encoder list, frame dimensions and clones.
#include "GdiPlusTestSupport.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace orl::gdiplus::test {
namespace {

// A plain TEST, because the GdiPlusTest fixture would have started the library already. The first
// and last checks hold only while no other start is outstanding in the process.
TEST(Startup, NestsAndEveryFunctionWaitsForIt) {
    UINT count = 0;
    UINT size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), GdiplusNotInitialized);
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR outer = 0;
    ULONG_PTR inner = 0;
    ASSERT_EQ(GdiplusStartup(&outer, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&inner, &input, nullptr), Ok);
    EXPECT_NE(outer, inner);
    // Two starts, one shutdown: the count drops from 2 to 1, so the next call must still work.
    // Only the second shutdown brings it to 0.
    GdiplusShutdown(inner);
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    GdiplusShutdown(outer);
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), GdiplusNotInitialized);
}

TEST(Startup, RefusesUnknownVersionsAndAMissingOutputWhenTheThreadIsSuppressed) {
    ULONG_PTR token = 0;
    const GdiplusStartupInput version3{3, nullptr, FALSE, FALSE};
    EXPECT_EQ(GdiplusStartup(&token, &version3, nullptr), UnsupportedGdiplusVersion);
    // With the background thread suppressed the caller gets hooks to run in its place, and these
    // are returned through the output structure. That is why a null output is refused here but
    // accepted in the other starts.
    const GdiplusStartupInput suppressed{1, nullptr, TRUE, FALSE};
    EXPECT_EQ(GdiplusStartup(&token, &suppressed, nullptr), InvalidParameter);
    GdiplusStartupOutput output{};
    ASSERT_EQ(GdiplusStartup(&token, &suppressed, &output), Ok);
    EXPECT_NE(output.NotificationHook, nullptr);
    GdiplusShutdown(token);
}

TEST(Startup, FromManyThreadsAtOnce) {
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    // Holds one start for the whole test, so the 1600 start and shutdown pairs of the threads
    // never take the count to zero.
    ULONG_PTR keeper = 0;
    ASSERT_EQ(GdiplusStartup(&keeper, &input, nullptr), Ok);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&input] {
            for (int i = 0; i < 200; ++i) {
                ULONG_PTR token = 0;
                // A fatal assertion leaves only this lambda, not the test, so the other threads
                // run on and are still joined.
                ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
                UINT count = 0;
                UINT size = 0;
                EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
                GdiplusShutdown(token);
            }
        });
    for (auto& thread : threads)
        thread.join();
    UINT count = 0;
    UINT size = 0;
    // A start lost in a race would have let the threads' shutdowns use up the keeper's count, and
    // this call would report GdiplusNotInitialized.
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    GdiplusShutdown(keeper);
}

// Each thread decodes its own files; the codecs keep no shared state (libtiff's errors are
// collected per file, libjpeg's and libpng's per decoder).
TEST_F(GdiPlusTest, DecodersRunOnSeveralThreadsAtOnce) {
    const char* const files[] = {"tiff/testfax4.tiff", "jpeg/testorig.jpg", "png/basi0g08.png",
                                 "gif/welcome2.gif",   "bmp/pal8rle.bmp",   "tiff/test_ifd_loop_to_self.tif"};
    std::vector<std::thread> threads;
    for (const char* file : files)
        threads.emplace_back([file] {
            for (int i = 0; i < 5; ++i) {
                Status status = Ok;
                const ImagePtr image = loadBitmap(dataPath(file), &status);
                Pixels pixels;
                // Only the last file may fail to load: a null image for any other name fails the
                // comparison below. Should that file load after all, its pixels must lock like the
                // rest.
                if (image)
                    EXPECT_EQ(lockCopy(image.get(), PixelFormat24bppRGB, pixels), Ok) << file;
                else
                    EXPECT_EQ(std::string(file), "tiff/test_ifd_loop_to_self.tif");
            }
        });
    for (auto& thread : threads)
        thread.join();
}

TEST_F(GdiPlusTest, EncodersAreListedWithTheirMimeTypesAndClassIds) {
    UINT count = 0;
    UINT size = 0;
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    // The size is that of the whole block in bytes, so it is allocated as bytes and then viewed as
    // an array of ImageCodecInfo.
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    ASSERT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
    const std::u16string mimeTypes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff",
                                        u"image/png"};
    const std::uint32_t firstParts[] = {0x557cf400, 0x557cf401, 0x557cf402, 0x557cf405, 0x557cf406};
    // Fatal, because the loop indexes the two five-element arrays above by `count`.
    ASSERT_EQ(count, 5u);
    for (UINT i = 0; i < count; ++i) {
        EXPECT_EQ(codecs[i].MimeType, mimeTypes[i]);
        EXPECT_EQ(codecs[i].Clsid.Data1, firstParts[i]);
        EXPECT_EQ(codecs[i].Clsid.Data2, 0x1a04);
        EXPECT_EQ(codecs[i].Clsid.Data3, 0x11d3);
    }
    // One byte less than the reported size is already too little.
    EXPECT_EQ(GdipGetImageEncoders(count, size - 1, codecs), InvalidParameter);
}

TEST_F(GdiPlusTest, MemoryBitmapUsesTheCallersBufferInPlace) {
    std::vector<BYTE> pixels(8 * 2, 0);
    // Two 24-bit pixels need 6 bytes; the stride of 8 leaves 2 bytes of padding in each row.
    const ImagePtr image = bitmapFromPixels(2, 2, PixelFormat24bppRGB, pixels, 8);
    pixels[0] = 0x11; // blue of the first pixel, written after creation
    BitmapData data{};
    ASSERT_EQ(GdipBitmapLockBits(asBitmap(image), nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data),
              Ok);
    // The address and stride are the caller's own, so nothing was copied and the byte written
    // after creation is what a reader sees.
    EXPECT_EQ(data.Scan0, pixels.data());
    EXPECT_EQ(data.Stride, 8);
    // An image takes one lock at a time, even for a second read in the same format. An unlock
    // without a lock gives the same status.
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data),
              WrongState);
    ASSERT_EQ(GdipBitmapUnlockBits(asBitmap(image), &data), Ok);
    EXPECT_EQ(GdipBitmapUnlockBits(asBitmap(image), &data), WrongState);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(image.get(), &dpi);
    EXPECT_EQ(dpi, 96);
}

// A lock into the caller's rows: the area's pixels in the asked format, converted where needed;
// writing back from them is not offered.
TEST_F(GdiPlusTest, LockIntoTheCallersBufferFillsItsRows) {
    // Two rows of three pixels: 9 bytes of colour and 3 of padding make up the stride of 12.
    std::vector<BYTE> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    const ImagePtr image = bitmapFromPixels(3, 2, PixelFormat24bppRGB, pixels, 12);
    std::vector<BYTE> buffer(2 * 10, 0xEE);
    BitmapData data{};
    data.Scan0 = buffer.data();
    data.Stride = 10;
    // Skips the first column, so row 0 is read from byte 3 on and starts with 4, 5, 6.
    const Rect lastTwo{1, 0, 2, 2};
    const UINT read = ImageLockModeRead | ImageLockModeUserInputBuf;
    ASSERT_EQ(GdipBitmapLockBits(asBitmap(image), &lastTwo, read, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Scan0, buffer.data());
    EXPECT_EQ(data.Width, 2u);
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), &lastTwo, read, PixelFormat32bppARGB, &data), WrongState);
    ASSERT_EQ(GdipBitmapUnlockBits(asBitmap(image), &data), Ok);
    // Each pixel gains an alpha of 255, since the source has none. Two pixels fill 8 of the 10
    // bytes in a row, and the last two keep 0xEE: the lock must not write past the pixels.
    EXPECT_EQ(buffer, (std::vector<BYTE>{4,  5,  6,  255, 7,  8,  9,  255, 0xEE, 0xEE,
                                         13, 14, 15, 255, 16, 17, 18, 255, 0xEE, 0xEE}));

    data.Stride = 7; // shorter than two 32-bit pixels
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), &lastTwo, read, PixelFormat32bppARGB, &data),
              InvalidParameter);
    // Each refusal below differs from the lock that worked in one respect, so the valid stride is
    // restored before the write flag is tried.
    data.Stride = 10;
    EXPECT_EQ(
        GdipBitmapLockBits(asBitmap(image), &lastTwo, read | ImageLockModeWrite, PixelFormat32bppARGB, &data),
        NotImplemented);
    // The flag promises a caller's buffer, so a null pointer is an error and not a request for the
    // library to allocate one.
    data.Scan0 = nullptr;
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), &lastTwo, read, PixelFormat32bppARGB, &data),
              InvalidParameter);
}

TEST_F(GdiPlusTest, MemoryBitmapRefusesStridesTooShortForItsRows) {
    std::vector<BYTE> pixels(64, 0);
    GpBitmap* bitmap = nullptr;
    // Ten 24-bit pixels need 30 bytes a row, and the stride gives 8.
    EXPECT_EQ(GdipCreateBitmapFromScan0(10, 2, 8, PixelFormat24bppRGB, pixels.data(), &bitmap),
              InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromScan0(0, 2, 8, PixelFormat24bppRGB, pixels.data(), &bitmap),
              InvalidParameter);
    // With no buffer there is no stride to be too short; the width alone, above the limit of
    // 65,535 a side, is at fault.
    EXPECT_EQ(GdipCreateBitmapFromScan0(70000, 2, 0, PixelFormat24bppRGB, nullptr, &bitmap),
              InvalidParameter);
}

// Expected bytes are in memory order, blue first for the colour formats. Only as many bytes as are
// listed get compared.
struct Conversion {
    PixelFormat target;
    std::vector<BYTE> firstTwoPixels;
};

class LockConversion : public GdiPlusTest, public ::testing::WithParamInterface<Conversion> {};

// A 1-bit image with a red/blue palette: pixel 0 uses entry 1 (blue), pixel 1 entry 0 (red).
TEST_P(LockConversion, GoesThroughThePalette) {
    std::vector<BYTE> pixels(4 * 1, 0);
    pixels[0] = 0x80;
    const ImagePtr image = bitmapFromPixels(2, 1, PixelFormat1bppIndexed, pixels, 4);
    // ColorPalette already declares one entry, so room for one more ARGB makes two.
    std::vector<BYTE> block(sizeof(ColorPalette) + sizeof(ARGB));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    palette->Count = 2;
    palette->Entries[0] = 0xFFFF0000;
    // Half-transparent, so that the targets differ in what they do with alpha.
    palette->Entries[1] = 0x800000FF;
    ASSERT_EQ(GdipSetImagePalette(image.get(), palette), Ok);
    Pixels locked;
    ASSERT_EQ(lockCopy(image.get(), GetParam().target, locked), Ok);
    EXPECT_EQ(
        std::vector<BYTE>(locked.bytes.begin(), locked.bytes.begin() + GetParam().firstTwoPixels.size()),
        GetParam().firstTwoPixels);
}

// The blue entry shows the difference: 8-bit keeps the index 1, 24-bit drops the alpha, ARGB
// stores FF 00 00 80, and PARGB scales the blue by the alpha, 255 * 128 / 255 = 128 or 0x80. The
// opaque red entry is the same in both 32-bit formats.
INSTANTIATE_TEST_SUITE_P(
    Targets, LockConversion,
    ::testing::Values(Conversion{PixelFormat8bppIndexed, {1, 0}},
                      Conversion{PixelFormat24bppRGB, {0xFF, 0, 0, 0, 0, 0xFF}},
                      Conversion{PixelFormat32bppARGB, {0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0xFF}},
                      Conversion{PixelFormat32bppPARGB, {0x80, 0, 0, 0x80, 0, 0, 0xFF, 0xFF}}));

TEST_F(GdiPlusTest, LockRefusesIndexedTargetsForColourImagesAndRectanglesOutside) {
    std::vector<BYTE> pixels(12 * 2, 0);
    const ImagePtr image = bitmapFromPixels(4, 2, PixelFormat24bppRGB, pixels, 12);
    BitmapData data{};
    // Colour pixels have no palette indices to hand out, so an indexed target is refused and not
    // approximated.
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), nullptr, ImageLockModeRead, PixelFormat1bppIndexed, &data),
              InvalidParameter);
    // Columns 2 to 4 of an image whose last column is 3. The rectangle inside, below, ends exactly
    // at the right edge and is accepted.
    const Rect outside{2, 0, 3, 2};
    EXPECT_EQ(GdipBitmapLockBits(asBitmap(image), &outside, ImageLockModeRead, PixelFormat24bppRGB, &data),
              InvalidParameter);
    const Rect inside{1, 1, 3, 1};
    ASSERT_EQ(GdipBitmapLockBits(asBitmap(image), &inside, ImageLockModeRead, PixelFormat24bppRGB, &data),
              Ok);
    // Same format, so the lock points into the caller's buffer: one row of 12 bytes plus one pixel
    // of 3.
    EXPECT_EQ(data.Scan0, pixels.data() + 12 + 3);
    EXPECT_EQ(data.Width, 3u);
    GdipBitmapUnlockBits(asBitmap(image), &data);
}

TEST_F(GdiPlusTest, OneBitLockAtAnOddColumnShiftsTheBits) {
    std::vector<BYTE> pixels{0b00010110, 0, 0, 0};
    const ImagePtr image = bitmapFromPixels(8, 1, PixelFormat1bppIndexed, pixels, 4);
    const Rect fromThird{3, 0, 5, 1};
    BitmapData data{};
    ASSERT_EQ(
        GdipBitmapLockBits(asBitmap(image), &fromThird, ImageLockModeRead, PixelFormat1bppIndexed, &data),
        Ok);
    // Column 3 lies inside a byte, which no pointer can express, so the bits must be moved.
    // Columns 3 to 7 hold 1 0 1 1 0; they shift to the top of the byte and the three bits left
    // over are zero.
    EXPECT_EQ(*static_cast<BYTE*>(data.Scan0), 0b10110000);
    GdipBitmapUnlockBits(asBitmap(image), &data);
}

TEST_F(GdiPlusTest, PaletteFlagsDescribeGreyAndAlpha) {
    std::vector<BYTE> pixels(4, 0);
    const ImagePtr image = bitmapFromPixels(1, 1, PixelFormat8bppIndexed, pixels, 4);
    INT size = 0;
    ASSERT_EQ(GdipGetImagePaletteSize(image.get(), &size), Ok);
    std::vector<BYTE> block(static_cast<std::size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    ASSERT_EQ(GdipGetImagePalette(image.get(), palette, size), Ok);
    // An 8-bit bitmap made without a palette starts with 256 greys.
    EXPECT_EQ(palette->Count, 256u);
    EXPECT_EQ(palette->Flags, static_cast<UINT>(PaletteFlagsGrayScale));
    // Four bytes are one ARGB entry, so this block is one entry short.
    EXPECT_EQ(GdipGetImagePalette(image.get(), palette, size - 4), InvalidParameter);
    // Reuses the block just read: entry 0 keeps its default grey, and entries from 2 on no longer
    // count.
    palette->Count = 2;
    palette->Entries[1] = 0x00FF0000;
    ASSERT_EQ(GdipSetImagePalette(image.get(), palette), Ok);
    EXPECT_EQ(paletteOf(image.get()).size(), 2u);
    ASSERT_EQ(GdipGetImagePalette(image.get(), palette, size), Ok);
    // The block passed to GdipSetImagePalette still carried the grey flag. Getting only the alpha
    // flag back shows that the flags follow from the entries: entry 1 is red, so not grey, and its
    // alpha is 0.
    EXPECT_EQ(palette->Flags, static_cast<UINT>(PaletteFlagsHasAlpha));
}

// Writes `pages` one-bit pages of 16 x 4 pixels to `path` and returns the path, so that a call can
// stand where a file name is wanted.
std::filesystem::path writeTiffPages(const std::filesystem::path& path, int pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    for (int page = 0; page < pages; ++page) {
        // The fields are set anew for each page, because TIFFWriteDirectory closes the current
        // directory and starts the next with defaults.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        // Sixteen 1-bit pixels fill two bytes; the page number in the first makes the pages
        // differ.
        BYTE row[2] = {static_cast<BYTE>(page), 0xFF};
        for (int y = 0; y < 4; ++y)
            TIFFWriteScanline(tif, row, y, 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return path;
}

std::filesystem::path writeGifFrames(const std::filesystem::path& path, int frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    // Has to come before EGifPutScreenDesc, which writes the file header with the version in it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 4, 1, 0, map);
    GifPixelType row[4] = {0, 1, 0, 1};
    for (int frame = 0; frame < frames; ++frame) {
        EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
        for (int y = 0; y < 4; ++y)
            EGifPutLine(gif, row, 4);
    }
    EGifCloseFile(gif, &error);
    // The library keeps its own copy of the colour map, so this one is still ours to free.
    GifFreeMapObject(map);
    return path;
}

struct FramesCase {
    const char* name;
    int frames;
    GUID dimension;
};

class Frames : public GdiPlusTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(Frames, AreCountedInTheFormatsDimension) {
    // The name selects the writer: "tif" gives TIFF pages, and any other name gives GIF frames.
    const FramesCase& c = GetParam();
    const auto path = std::string(c.name) == "tif" ? writeTiffPages(tempDir() / "pages.tif", c.frames)
                                                   : writeGifFrames(tempDir() / "frames.gif", c.frames);
    // Opens the file through GdipLoadImageFromFile, where loadBitmap would use
    // GdipCreateBitmapFromFile.
    GpImage* raw = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(widen(path.string()).c_str(), &raw), Ok);
    const ImagePtr image(raw);
    UINT dimensions = 0;
    ASSERT_EQ(GdipImageGetFrameDimensionsCount(image.get(), &dimensions), Ok);
    ASSERT_EQ(dimensions, 1u);
    GUID dimension{};
    ASSERT_EQ(GdipImageGetFrameDimensionsList(image.get(), &dimension, 1), Ok);
    EXPECT_TRUE(dimension == c.dimension);
    UINT frames = 0;
    ASSERT_EQ(GdipImageGetFrameCount(image.get(), &dimension, &frames), Ok);
    EXPECT_EQ(frames, static_cast<UINT>(c.frames));
    // Picks the dimension the format does not have. Asking for it must be an error, not a count of
    // zero or one.
    const GUID other = c.dimension == FrameDimensionPage ? FrameDimensionTime : FrameDimensionPage;
    EXPECT_EQ(GdipImageGetFrameCount(image.get(), &other, &frames), InvalidParameter);
}

// The GIF with a single frame still reports the time dimension, so callers cannot take that
// dimension as a sign of animation.
INSTANTIATE_TEST_SUITE_P(Files, Frames,
                         ::testing::Values(FramesCase{"tif", 3, FrameDimensionPage},
                                           FramesCase{"gif", 2, FrameDimensionTime},
                                           FramesCase{"gif", 1, FrameDimensionTime}));

TEST_F(GdiPlusTest, CloneIsIndependentOfItsSource) {
    std::vector<BYTE> pixels(4, 0x40);
    ImagePtr source = bitmapFromPixels(1, 1, PixelFormat24bppRGB, pixels, 4);
    GpImage* raw = nullptr;
    ASSERT_EQ(GdipCloneImage(source.get(), &raw), Ok);
    const ImagePtr clone(raw);
    // The source works on `pixels` in place, so it is disposed of first and the buffer is then
    // cleared. A clone that shared either would no longer read 0x40.
    source.reset();
    pixels.assign(4, 0);
    Pixels copy;
    ASSERT_EQ(lockCopy(clone.get(), PixelFormat24bppRGB, copy), Ok);
    EXPECT_EQ(copy.bytes, (std::vector<BYTE>{0x40, 0x40, 0x40}));
}

TEST_F(GdiPlusTest, MissingFilesAndUnknownFormatsGiveAStatusAndNoImage) {
    // A bogus non-null start value, so the null check below proves that a failed call clears its
    // output.
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(GdipCreateBitmapFromFile(widen((tempDir() / "none.tif").string()).c_str(), &bitmap),
              FileNotFound);
    EXPECT_EQ(bitmap, nullptr);
    std::ofstream(tempDir() / "text.tif") << "not an image at all";
    EXPECT_EQ(GdipCreateBitmapFromFile(widen((tempDir() / "text.tif").string()).c_str(), &bitmap),
              UnknownImageFormat);
    // A folder exists, so it gives UnknownImageFormat and not FileNotFound.
    EXPECT_EQ(GdipCreateBitmapFromFile(widen(tempDir().string()).c_str(), &bitmap), UnknownImageFormat);
    const auto pipe = tempDir() / "pipe.tif";
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang here. The status
    // has to come back without waiting for a writer.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(GdipCreateBitmapFromFile(widen(pipe.string()).c_str(), &bitmap), UnknownImageFormat);
}

} // namespace
} // namespace orl::gdiplus::test
