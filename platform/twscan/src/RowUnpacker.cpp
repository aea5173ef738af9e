/*
 * Turns rows of SANE samples into page rows of packed bits or 8-bit samples. pickRowUnpacker
 * matches frame format, depth and the black-and-white wish against kTable and returns a function
 * pointer with the page kind it produces, so the choice is made once and the row functions need no
 * further tests. They keep no state and check no sizes: the caller provides both buffers, with
 * frameRowBytes and pageRowBytes giving the lengths. pickBandUnpacker does the same for a single
 * colour band, whose samples come out as 8 bits at every depth.
 */
#include "RowUnpacker.h"

#include <cstring>

namespace twscan {

namespace {

using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

// Below half intensity is ink.
constexpr unsigned kThreshold = 128;

// SANE's 16-bit samples are in the host's byte order.
uint8_t high8(const uint8_t* p) {
    // Copied rather than read through a cast pointer, because p need not be aligned for 16-bit
    // access.
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<uint8_t>(v >> 8);
}

bool bitSet(const uint8_t* row, uint32_t i) {
    // The leftmost pixel is the top bit: i = 10 tests mask 0x20 of byte 1.
    return row[i / 8] & (0x80u >> (i % 8));
}

template <typename SampleAt> void thresholdToBits(uint8_t* out, uint32_t pixels, SampleAt sampleAt) {
    // The loop only sets bits, so the row must start cleared; this also leaves the padding white.
    // For 10 pixels, 2 bytes are cleared and the last 6 bits stay 0.
    std::memset(out, 0, (pixels + 7) / 8);
    for (uint32_t i = 0; i < pixels; ++i)
        if (sampleAt(i) < kThreshold)
            out[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
}

// SANE's 1-bit grey already has 1 = black, as the page's min-is-white rows do.
void bits1ToBilevel(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    std::memcpy(out, in, (pixels + 7) / 8);
}

void grey8ToBilevel(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    thresholdToBits(out, pixels, [in](uint32_t i) { return in[i]; });
}

void grey16ToBilevel(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    // Only the high byte is compared: 0x7FFF gives 127 and is ink, 0x8000 gives 128 and is not.
    thresholdToBits(out, pixels, [in](uint32_t i) { return high8(in + 2 * i); });
}

void grey8ToGrey(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    std::memcpy(out, in, pixels);
}

void grey16ToGrey(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    for (uint32_t i = 0; i < pixels; ++i)
        out[i] = high8(in + 2 * i);
}

// One bit per sample of a band: set is full intensity.
void bits1ToSamples(const uint8_t* in, uint8_t* out, uint32_t samples) {
    for (uint32_t i = 0; i < samples; ++i)
        out[i] = bitSet(in, i) ? 255 : 0;
}

void rgb8ToColour(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    // Widened before multiplying, so that the byte count is worked out in size_t and not in 32
    // bits.
    std::memcpy(out, in, 3 * size_t{pixels});
}

void rgb16ToColour(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    // Interleaved samples are reduced independently of each other, so a colour row is handled as a
    // grey row three times as long.
    grey16ToGrey(in, out, 3 * pixels);
}

void rgb1ToColour(const uint8_t* in, uint8_t* out, uint32_t pixels) {
    bits1ToSamples(in, out, 3 * pixels);
}

struct Entry {
    SANE_Frame format;
    int depth;
    bool wantBilevel;
    RowUnpacker unpacker;
};

// Each combination appears once. Colour stays colour even when black-and-white is wanted, and
// 1-bit grey is bilevel either way. Entries that leave out the last field have copiesBytes false.
const Entry kTable[] = {
    {SANE_FRAME_GRAY, 1, false, {PageKind::Bilevel, bits1ToBilevel, true}},
    {SANE_FRAME_GRAY, 1, true, {PageKind::Bilevel, bits1ToBilevel, true}},
    {SANE_FRAME_GRAY, 8, false, {PageKind::Grey, grey8ToGrey, true}},
    {SANE_FRAME_GRAY, 8, true, {PageKind::Bilevel, grey8ToBilevel}},
    {SANE_FRAME_GRAY, 16, false, {PageKind::Grey, grey16ToGrey}},
    {SANE_FRAME_GRAY, 16, true, {PageKind::Bilevel, grey16ToBilevel}},
    {SANE_FRAME_RGB, 1, false, {PageKind::Colour, rgb1ToColour}},
    {SANE_FRAME_RGB, 1, true, {PageKind::Colour, rgb1ToColour}},
    {SANE_FRAME_RGB, 8, false, {PageKind::Colour, rgb8ToColour, true}},
    {SANE_FRAME_RGB, 8, true, {PageKind::Colour, rgb8ToColour, true}},
    {SANE_FRAME_RGB, 16, false, {PageKind::Colour, rgb16ToColour}},
    {SANE_FRAME_RGB, 16, true, {PageKind::Colour, rgb16ToColour}},
};

} // namespace

std::uint32_t pageRowBytes(PageKind kind, std::uint32_t pixels) {
    switch (kind) {
    case PageKind::Bilevel:
        return (pixels + 7) / 8;
    case PageKind::Grey:
        return pixels;
    case PageKind::Colour:
        return 3 * pixels;
    }
    return 0;
}

std::optional<RowUnpacker> pickRowUnpacker(SANE_Frame format, int depth, bool wantBilevel) {
    // A combination without an entry, such as the separate red, green and blue frames of a
    // three-pass scan, falls through to nullopt.
    for (const Entry& e : kTable)
        if (e.format == format && e.depth == depth && e.wantBilevel == wantBilevel)
            return e.unpacker;
    return std::nullopt;
}

std::optional<UnpackRow> pickBandUnpacker(int depth) {
    switch (depth) {
    // In a band a set bit is bright, so it is widened to 255 and not copied as ink like 1-bit
    // grey.
    case 1:
        return bits1ToSamples;
    case 8:
        return grey8ToGrey;
    case 16:
        return grey16ToGrey;
    default:
        return std::nullopt;
    }
}

std::uint64_t frameRowBytes(SANE_Frame format, int depth, std::uint32_t pixels) {
    if (depth != 1 && depth != 8 && depth != 16)
        return 0;
    // Counted in 64 bits so that wide rows do not wrap. 10 colour pixels at depth 1 are 30 bits,
    // which round up to 4 bytes.
    const std::uint64_t samples = std::uint64_t{pixels} * (format == SANE_FRAME_RGB ? 3 : 1);
    return (samples * static_cast<unsigned>(depth) + 7) / 8;
}

} // namespace twscan
