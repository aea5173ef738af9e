/*
 * Checks the conversion of scanned rows to page rows, and the row sizes that go with it. Each case
 * picks an unpacker by frame format, depth and whether bilevel is wanted, runs it on one row and
 * compares the bytes.
 */
#include "RowUnpacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The output is sized from the kind of the unpacker picked, so a wrong kind shows as a wrong
// length too.
Bytes unpack(SANE_Frame format, int depth, bool wantBilevel, const Bytes& in, std::uint32_t pixels) {
    const auto unpacker = twscan::pickRowUnpacker(format, depth, wantBilevel);
    EXPECT_TRUE(unpacker);
    Bytes out(twscan::pageRowBytes(unpacker->kind, pixels));
    unpacker->unpack(in.data(), out.data(), pixels);
    return out;
}

Bytes samples16(std::initializer_list<std::uint16_t> values) {
    Bytes bytes;
    for (std::uint16_t v : values) {
        // Samples are laid out in the byte order of the machine running the test.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 2);
    }
    return bytes;
}

TEST(RowUnpacker, ConvertsEveryFrameToItsPageRow) {
    struct Case {
        const char* name;
        SANE_Frame format;
        int depth;
        bool wantBilevel;
        Bytes in;
        std::uint32_t pixels;
        Bytes out;
    };
    // Bilevel sets a bit for dark, first pixel in the top bit: the first eight grey8 values give
    // 11001010 = 0xCA, and the ninth starts a new byte, 0x80. 16-bit samples keep their high byte.
    // For rgb1, 0xB0 is 1011 0000: 101 is the first pixel and 100 the second.
    const Case cases[] = {
        {"grey1", SANE_FRAME_GRAY, 1, false, {0xA5, 0xC0}, 10, {0xA5, 0xC0}},
        {"grey8", SANE_FRAME_GRAY, 8, false, {0, 127, 128, 255}, 4, {0, 127, 128, 255}},
        {"grey8 as bilevel",
         SANE_FRAME_GRAY,
         8,
         true,
         {0, 127, 128, 255, 10, 200, 90, 250, 0},
         9,
         {0xCA, 0x80}},
        {"grey16",
         SANE_FRAME_GRAY,
         16,
         false,
         samples16({0x0000, 0x7FFF, 0x8000, 0xFFFF}),
         4,
         {0, 0x7F, 0x80, 0xFF}},
        {"grey16 as bilevel", SANE_FRAME_GRAY, 16, true, samples16({0x0100, 0xFF00}), 2, {0x80}},
        {"rgb8", SANE_FRAME_RGB, 8, false, {1, 2, 3, 4, 5, 6}, 2, {1, 2, 3, 4, 5, 6}},
        {"rgb16", SANE_FRAME_RGB, 16, false, samples16({0x1234, 0xABCD, 0xFF00}), 1, {0x12, 0xAB, 0xFF}},
        {"rgb1", SANE_FRAME_RGB, 1, false, {0xB0}, 2, {255, 0, 255, 255, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unpack(c.format, c.depth, c.wantBilevel, c.in, c.pixels), c.out) << c.name;
}

TEST(RowUnpacker, HasNothingForFramesTheLibraryDoesNotWrite) {
    EXPECT_FALSE(twscan::pickRowUnpacker(SANE_FRAME_GRAY, 12, false));
    EXPECT_FALSE(twscan::pickRowUnpacker(SANE_FRAME_RED, 8, false));
    EXPECT_FALSE(twscan::pickRowUnpacker(static_cast<SANE_Frame>(0x0B), 8, false));
    EXPECT_FALSE(twscan::pickBandUnpacker(4));
    // 3 pixels x 3 channels x 2 bytes = 18; below, 9 bits round up to 2 bytes, and an unsupported
    // depth gives 0.
    EXPECT_EQ(twscan::frameRowBytes(SANE_FRAME_RGB, 16, 3), 18u);
    EXPECT_EQ(twscan::frameRowBytes(SANE_FRAME_GRAY, 1, 9), 2u);
    EXPECT_EQ(twscan::frameRowBytes(SANE_FRAME_GRAY, 7, 9), 0u);
}

} // namespace
