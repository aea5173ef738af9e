// Files whose pixels are not what their header promised when they were opened: rewritten in place
// (as `cp` over them does) between the open and the first lock, or ending after a few rows. A lock
// into the caller's rows either fails or writes every byte of them; the sanitizer build checks that
// nothing is written outside them.
#include "GdiPlusTestSupport.h"

#include <tiffio.h>

#include <algorithm>

namespace orl::gdiplus::test {
namespace {

constexpr UINT kWidth = 41;
constexpr UINT kHeight = 30;

BYTE noise(std::size_t i) {
    return static_cast<BYTE>((i * 2654435761u) >> 13);
}

std::vector<BYTE> noisePixels(std::size_t count) {
    std::vector<BYTE> pixels(count);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = noise(i);
    return pixels;
}

INT strideOf(UINT width, PixelFormat format) {
    return static_cast<INT>((std::size_t{width} * GetPixelFormatSize(format) + 31) / 32 * 4);
}

std::vector<BYTE> encodeJpeg(UINT width, UINT height, J_COLOR_SPACE space, int components, bool progressive) {
    return libjpegEncode({width, height, space, components, progressive},
                         noisePixels(std::size_t{width} * static_cast<unsigned>(components) * height));
}

std::vector<BYTE> cmykTiff(const std::filesystem::path& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<BYTE> pixels = noisePixels(std::size_t{kWidth} * 4 * kHeight);
    TIFFWriteEncodedStrip(tif, 0, pixels.data(), static_cast<tmsize_t>(pixels.size()));
    TIFFClose(tif);
    return readAll(path);
}

// The same noise in the given format, written by our own encoder.
std::vector<BYTE> encoded(const std::filesystem::path& path, PixelFormat format, const std::u16string& mime) {
    const INT stride = strideOf(kWidth, format);
    std::vector<BYTE> pixels = noisePixels(static_cast<std::size_t>(stride) * kHeight);
    const ImagePtr image = bitmapFromPixels(kWidth, kHeight, format, pixels, stride);
    EXPECT_EQ(save(image.get(), path, mime), Ok);
    return readAll(path);
}

struct Variant {
    std::string name;
    PixelFormat format; // as the decoder reports it
    std::vector<BYTE> bytes;
};

// The whole image locked into rows of their natural stride that held `fill`.
Status lockInto(GpImage* image, PixelFormat format, BYTE fill, std::vector<BYTE>& rows) {
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    rows.assign(static_cast<std::size_t>(strideOf(width, format)) * height, fill);
    BitmapData data{};
    data.Scan0 = rows.data();
    data.Stride = strideOf(width, format);
    auto* bitmap = static_cast<GpBitmap*>(image);
    const Status status =
        GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, format, &data);
    if (status == Ok)
        GdipBitmapUnlockBits(bitmap, &data);
    return status;
}

// The pixel bytes of every row, without the rows' ends: what a lock in any mode writes, or a failed
// lock blanks.
std::vector<BYTE> pixelBytes(const std::vector<BYTE>& rows, UINT width, PixelFormat format) {
    const std::size_t stride = static_cast<std::size_t>(strideOf(width, format));
    const std::size_t rowBytes = (std::size_t{width} * GetPixelFormatSize(format) + 7) / 8;
    std::vector<BYTE> pixels;
    for (std::size_t start = 0; start < rows.size(); start += stride)
        pixels.insert(pixels.end(), rows.begin() + start, rows.begin() + start + rowBytes);
    return pixels;
}

class RewrittenFiles : public GdiPlusTest, public ::testing::WithParamInterface<const char16_t*> {
protected:
    // Every kind of page the codec reads, all of the same size, and the first of them cut in half.
    std::vector<Variant> variants() {
        const std::u16string mime = GetParam();
        const auto path = tempDir() / "made";
        std::vector<Variant> made;
        if (mime == u"image/jpeg") {
            made.push_back(
                {"grey", PixelFormat8bppIndexed, encodeJpeg(kWidth, kHeight, JCS_GRAYSCALE, 1, false)});
            made.push_back({"colour", PixelFormat24bppRGB, encodeJpeg(kWidth, kHeight, JCS_RGB, 3, false)});
            made.push_back({"cmyk", PixelFormat24bppRGB, encodeJpeg(kWidth, kHeight, JCS_CMYK, 4, false)});
        } else {
            made.push_back({"bilevel", PixelFormat1bppIndexed, encoded(path, PixelFormat1bppIndexed, mime)});
            made.push_back({"grey", PixelFormat8bppIndexed, encoded(path, PixelFormat8bppIndexed, mime)});
            made.push_back({"colour", PixelFormat24bppRGB, encoded(path, PixelFormat24bppRGB, mime)});
            if (mime == u"image/tiff")
                made.push_back({"cmyk", PixelFormat24bppRGB, cmykTiff(path)});
            else
                made.push_back({"alpha", PixelFormat32bppARGB, encoded(path, PixelFormat32bppARGB, mime)});
        }
        const std::vector<BYTE>& first = made.front().bytes;
        made.push_back({made.front().name + " cut", made.front().format,
                        std::vector<BYTE>(first.begin(), first.begin() + first.size() / 2)});
        return made;
    }
};

TEST_P(RewrittenFiles, BetweenOpenAndLockFailTheLoadOrFillEveryByte) {
    const std::vector<Variant> kinds = variants();
    const auto path = tempDir() / "page";
    for (const Variant& before : kinds) {
        for (const Variant& after : kinds) {
            if (&before == &after || before.name.ends_with(" cut"))
                continue;
            SCOPED_TRACE(before.name + " -> " + after.name);
            writeAll(path, before.bytes);
            // Two opens of the same file: each lock decodes into rows that held another pattern.
            const ImagePtr first = loadBitmap(path.string());
            const ImagePtr second = loadBitmap(path.string());
            ASSERT_TRUE(first && second);
            ASSERT_EQ(formatOf(first.get()), before.format);
            writeAll(path, after.bytes); // truncates and rewrites the same file, as cp does

            for (PixelFormat format : {before.format, PixelFormat24bppRGB}) {
                std::vector<BYTE> overZeros, overOnes;
                const Status status = lockInto(first.get(), format, 0x00, overZeros);
                EXPECT_EQ(lockInto(second.get(), format, 0xFF, overOnes), status);
                EXPECT_EQ(pixelBytes(overZeros, kWidth, format), pixelBytes(overOnes, kWidth, format))
                    << "bytes the lock did not write, format " << format;
                if (after.format != before.format) {
                    EXPECT_NE(status, Ok) << "format " << format;
                }
            }
            // The page's own pixels and a thumbnail: a status, never a crash.
            Pixels own;
            lockCopy(first.get(), before.format, own);
            GpImage* thumb = nullptr;
            if (GdipGetImageThumbnail(second.get(), 12, 9, &thumb, nullptr, nullptr) == Ok)
                GdipDisposeImage(thumb);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, RewrittenFiles,
                         ::testing::Values(u"image/jpeg", u"image/tiff", u"image/png", u"image/bmp"));

struct Cut {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    bool progressive;
};

class CutJpegs : public GdiPlusTest, public ::testing::WithParamInterface<Cut> {};

// Half of a tall page's data: the rows before the cut are those of the whole file, the rest blank.
// A progressive file has every row from its first scans, so every byte is written.
TEST_P(CutJpegs, KeepTheirFirstRowsAndBlankTheRest) {
    constexpr UINT kTall = 256;
    const Cut& cut = GetParam();
    const std::vector<BYTE> whole = encodeJpeg(64, kTall, cut.space, cut.components, cut.progressive);
    writeAll(tempDir() / "whole.jpg", whole);
    writeAll(tempDir() / "cut.jpg", std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 2));
    const ImagePtr image = loadBitmap((tempDir() / "whole.jpg").string());
    ASSERT_TRUE(image);
    const PixelFormat format = formatOf(image.get());
    std::vector<BYTE> expected, rows, again;
    ASSERT_EQ(lockInto(image.get(), format, 0xAB, expected), Ok);
    ASSERT_EQ(lockInto(loadBitmap((tempDir() / "cut.jpg").string()).get(), format, 0xAB, rows), Ok);
    ASSERT_EQ(lockInto(loadBitmap((tempDir() / "cut.jpg").string()).get(), format, 0x54, again), Ok);
    EXPECT_EQ(rows, again) << "bytes the decoder did not write";
    if (cut.progressive)
        return;

    const std::size_t stride = static_cast<std::size_t>(strideOf(64, format));
    UINT kept = 0;
    while (kept < kTall &&
           std::equal(&rows[kept * stride], &rows[(kept + 1) * stride], &expected[kept * stride]))
        ++kept;
    EXPECT_GT(kept, kTall / 4);
    EXPECT_LT(kept, kTall * 3 / 4);
    EXPECT_TRUE(std::all_of(rows.begin() + kept * stride, rows.end(), [](BYTE b) { return b == 0; }))
        << "rows from " << kept << " on are not blank";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CutJpegs,
                         ::testing::Values(Cut{"grey", JCS_GRAYSCALE, 1, false},
                                           Cut{"colour", JCS_RGB, 3, false}, Cut{"cmyk", JCS_CMYK, 4, false},
                                           Cut{"progressive", JCS_RGB, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Data that ends before the first row: the lock fails, and the caller's rows are blank.
TEST_F(GdiPlusTest, JpegWithoutAnyRowFailsItsLockAndBlanksTheRows) {
    const std::vector<BYTE> whole = encodeJpeg(64, 64, JCS_RGB, 3, false);
    const BYTE startOfScan[] = {0xFF, 0xDA};
    const auto scan = std::search(whole.begin(), whole.end(), std::begin(startOfScan), std::end(startOfScan));
    ASSERT_NE(scan, whole.end());
    writeAll(tempDir() / "header.jpg", std::vector<BYTE>(whole.begin(), scan + 2 + 12 + 4));
    const ImagePtr image = loadBitmap((tempDir() / "header.jpg").string());
    ASSERT_TRUE(image);
    std::vector<BYTE> rows;
    EXPECT_NE(lockInto(image.get(), PixelFormat24bppRGB, 0xAB, rows), Ok);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](BYTE b) { return b == 0; }));
}

} // namespace
} // namespace orl::gdiplus::test
