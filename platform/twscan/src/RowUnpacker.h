// Turns one row of SANE frame data into one row of a page file: one small function per
// (frame format, depth, page kind), picked from a table.
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <optional>

namespace twscan {

// Rows of a page file: 1 bit per pixel with 1 = black, 8-bit grey, or 8-bit red-green-blue.
enum class PageKind { Bilevel, Grey, Colour };

using UnpackRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::uint32_t pixels);

struct RowUnpacker {
    PageKind kind;
    UnpackRow unpack;
    bool copiesBytes = false; // the page row is the frame row's first bytes as they stand
};

// Bytes of one page row of `pixels` pixels.
std::uint32_t pageRowBytes(PageKind kind, std::uint32_t pixels);

// For a single-pass frame (grey or pixel-interleaved colour). wantBilevel: black-and-white was asked
// for, so grey samples are thresholded. Nothing for formats and depths the library does not write.
std::optional<RowUnpacker> pickRowUnpacker(SANE_Frame format, int depth, bool wantBilevel);

// For one band of a three-pass colour scan: 8-bit samples, one per pixel.
std::optional<UnpackRow> pickBandUnpacker(int depth);

// Bytes a frame row needs for `pixels` pixels; 0 when the depth is not one SANE defines.
std::uint64_t frameRowBytes(SANE_Frame format, int depth, std::uint32_t pixels);

} // namespace twscan
