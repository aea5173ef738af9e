// Strip TIFFs as scanners and other programs write them: uncompressed strips that hold exactly their
// rows are read a strip at a time, every other file a row at a time, and both give the same pixels;
// a file cut short keeps the strips before the cut and leaves the rest blank, also when the pixels
// are decoded straight into a caller's buffer.
#include "GdiPlusTestSupport.h"

#include <tiffio.h>

#include <cstring>

namespace orl::gdiplus::test {
namespace {

struct StripCase {
    const char* name;
    UINT width;
    uint16_t samples;      // 3: red, green, blue; 1: grey
    uint16_t bits;         // per sample
    uint32_t rowsPerStrip; // 0: one strip
    uint16_t compression;
    int extraStripBytes; // written past each strip's rows
};

constexpr UINT kHeight = 40;

std::size_t fileRowBytes(const StripCase& c) {
    return (std::size_t{c.width} * c.samples * c.bits + 7) / 8;
}

BYTE sample(UINT y, std::size_t i) {
    return static_cast<BYTE>((i * 7 + y * 13) ^ (i / 5));
}

void writeStrips(const std::filesystem::path& path, const StripCase& c) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    const uint32_t rowsPerStrip = c.rowsPerStrip ? c.rowsPerStrip : kHeight;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, c.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const std::size_t rowBytes = fileRowBytes(c);
    for (UINT first = 0, strip = 0; first < kHeight; first += rowsPerStrip, ++strip) {
        std::vector<BYTE> bytes;
        for (UINT y = first; y < std::min(kHeight, first + rowsPerStrip); ++y)
            for (std::size_t i = 0; i < rowBytes; ++i)
                bytes.push_back(sample(y, i));
        if (c.extraStripBytes == 0) {
            ASSERT_GE(TIFFWriteEncodedStrip(tif, strip, bytes.data(), static_cast<tmsize_t>(bytes.size())),
                      0);
        } else {
            bytes.resize(bytes.size() + c.extraStripBytes, 0xAB);
            ASSERT_GE(TIFFWriteRawStrip(tif, strip, bytes.data(), static_cast<tmsize_t>(bytes.size())), 0);
        }
    }
    TIFFClose(tif);
}

// The pixels as the bitmap holds them: blue first for colour.
std::vector<BYTE> expectedRow(const StripCase& c, UINT y) {
    std::vector<BYTE> row(fileRowBytes(c));
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = sample(y, c.samples == 3 ? i - i % 3 + 2 - i % 3 : i);
    if (c.bits == 1 && c.width % 8 != 0) // a lock gives only the image's bits of the last byte
        row.back() &= static_cast<BYTE>(0xFF << (8 - c.width % 8));
    return row;
}

std::vector<BYTE> lockedRow(const Pixels& pixels, UINT y) {
    return std::vector<BYTE>(pixels.row(y), pixels.row(y) + pixels.rowBytes);
}

PixelFormat formatOf(const StripCase& c) {
    return c.samples == 3 ? PixelFormat24bppRGB
           : c.bits == 1  ? PixelFormat1bppIndexed
                          : PixelFormat8bppIndexed;
}

class StripLayouts : public GdiPlusTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripLayouts, GiveTheWrittenPixels) {
    const StripCase& c = GetParam();
    const auto path = tempDir() / "strips.tif";
    writeStrips(path, c);
    const ImagePtr image = loadBitmap(path.string());
    ASSERT_TRUE(image);
    Pixels pixels;
    ASSERT_EQ(lockCopy(image.get(), formatOf(c), pixels), Ok);
    for (UINT y = 0; y < kHeight; ++y)
        ASSERT_EQ(lockedRow(pixels, y), expectedRow(c, y)) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StripLayouts,
    ::testing::Values(StripCase{"colour_row_strips", 5, 3, 8, 1, COMPRESSION_NONE, 0},
                      StripCase{"colour_strips_of_7", 61, 3, 8, 7, COMPRESSION_NONE, 0},
                      StripCase{"colour_one_strip", 61, 3, 8, 0, COMPRESSION_NONE, 0},
                      StripCase{"colour_lzw", 61, 3, 8, 7, COMPRESSION_LZW, 0},
                      StripCase{"colour_strips_longer_than_their_rows", 61, 3, 8, 7, COMPRESSION_NONE, 50},
                      StripCase{"grey_strips_of_7", 61, 1, 8, 7, COMPRESSION_NONE, 0},
                      StripCase{"bilevel_strips_of_7", 61, 1, 1, 7, COMPRESSION_NONE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Points the strips from `first` on past the end of the file, as if it had been cut there.
void cutBeforeStrip(const std::filesystem::path& path, uint32_t first) {
    std::vector<BYTE> bytes = readAll(path);
    const auto read32 = [&](std::size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    ASSERT_EQ(bytes[0], 'I'); // libtiff writes this machine's byte order
    const uint32_t directory = read32(4);
    const uint16_t entries = static_cast<uint16_t>(bytes[directory] | bytes[directory + 1] << 8);
    for (uint16_t e = 0; e < entries; ++e) {
        const std::size_t entry = directory + 2 + 12 * std::size_t{e};
        if ((bytes[entry] | bytes[entry + 1] << 8) != TIFFTAG_STRIPOFFSETS)
            continue;
        const uint32_t count = read32(entry + 4);
        ASSERT_GT(count, first);
        const uint32_t offsets = read32(entry + 8);
        const auto past = static_cast<uint32_t>(bytes.size() + 16);
        for (uint32_t strip = first; strip < count; ++strip)
            std::memcpy(&bytes[offsets + 4 * std::size_t{strip}], &past, 4);
    }
    writeAll(path, bytes);
}

class CutFiles : public GdiPlusTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(CutFiles, KeepTheStripsBeforeTheCutAndLeaveTheRestBlank) {
    const StripCase c{"cut", 61, 3, 8, 7, GetParam(), 0};
    const auto path = tempDir() / "cut.tif";
    writeStrips(path, c);
    cutBeforeStrip(path, 3);
    const std::vector<BYTE> blank(fileRowBytes(c), 0);

    const ImagePtr image = loadBitmap(path.string());
    ASSERT_TRUE(image);
    Pixels pixels;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat24bppRGB, pixels), Ok);
    for (UINT y = 0; y < kHeight; ++y)
        ASSERT_EQ(lockedRow(pixels, y), y < 21 ? expectedRow(c, y) : blank) << "row " << y;

    // Straight into a caller's buffer that held other bytes: the same rows, and zeros between them.
    const INT stride = (61 * 24 + 31) / 32 * 4;
    const std::vector<BYTE> buffer =
        lockIntoCallerRows(loadBitmap(path.string()).get(), PixelFormat24bppRGB, stride);
    ASSERT_FALSE(buffer.empty());
    for (UINT y = 0; y < kHeight; ++y) {
        const BYTE* row = &buffer[std::size_t{y} * stride];
        ASSERT_EQ(std::vector<BYTE>(row, row + pixels.rowBytes), lockedRow(pixels, y)) << "row " << y;
        EXPECT_EQ(std::vector<BYTE>(row + pixels.rowBytes, row + stride),
                  std::vector<BYTE>(stride - pixels.rowBytes, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Compressions, CutFiles, ::testing::Values(COMPRESSION_NONE, COMPRESSION_LZW));

} // namespace
} // namespace orl::gdiplus::test
