// A bilevel image turned by quarter turns, bit for bit: rows packed most significant bit first, each
// row padded to whole bytes. Eight rows by eight columns are turned at a time, so that a page turns in
// about the time its rows take to copy.
#pragma once

#include <cstdint>
#include <vector>

namespace orl {

struct BilevelImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> bits;

    std::size_t Stride() const { return (std::size_t{width} + 7) / 8; }
};

class BilevelTurn {
public:
    // `image` turned clockwise by `quarterTurns`; the padding bits of its rows are 0.
    static BilevelImage Turned(const BilevelImage& image, unsigned quarterTurns);
};

} // namespace orl
