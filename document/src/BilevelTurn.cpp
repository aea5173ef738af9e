/*
 * Turns a packed bilevel image by combining a transpose, a mirroring of each row and a reversal of
 * the row order. The transpose works on blocks of eight by eight pixels held in one 64-bit word,
 * and the mirroring reverses whole bytes through a table.
 */
#include "BilevelTurn.h"

#include <algorithm>
#include <array>

namespace orl {

namespace {

// Maps each byte to the one with its bits in opposite order, for example 0x01 to 0x80.
constexpr std::array<std::uint8_t, 256> reversedBytes() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value)
        for (unsigned bit = 0; bit < 8; ++bit)
            table[value] |= static_cast<std::uint8_t>(((value >> bit) & 1u) << (7 - bit));
    return table;
}

// Eight rows of eight bits, the first row in the highest byte, swapped over their main diagonal.
std::uint64_t transposed(std::uint64_t x) {
    // Three rounds of swaps across the diagonal: single bits, then squares of two by two, then
    // squares of four by four. Row 0, column 1 is bit 62; the first round moves it to bit 55,
    // which is row 1, column 0, and the later rounds leave it there.
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Row y of the result is column y of the image.
BilevelImage transpose(const BilevelImage& image) {
    BilevelImage result{image.height, image.width, {}};
    const std::size_t from = image.Stride();
    const std::size_t to = result.Stride();
    result.bits.assign(to * result.height, 0);
    for (std::size_t blockRow = 0; blockRow < to; ++blockRow)
        for (std::size_t blockColumn = 0; blockColumn < from; ++blockColumn) {
            std::uint64_t block = 0;
            for (std::size_t i = 0; i < 8; ++i) {
                const std::size_t y = blockRow * 8 + i;
                // Rows below the image read as 0 and become the padding of the result's rows. With
                // a height of 10, the second block takes rows 8 and 9 and six rows of zeros.
                block = (block << 8) | (y < image.height ? image.bits[y * from + blockColumn] : 0);
            }
            block = transposed(block);
            for (std::size_t j = 0; j < 8; ++j) {
                const std::size_t y = blockColumn * 8 + j;
                // The last block column may reach into the source's padding, which has no row in
                // the result.
                if (y < result.height)
                    result.bits[y * to + blockRow] = static_cast<std::uint8_t>(block >> (56 - 8 * j));
            }
        }
    return result;
}

// Each row read right to left; its padding stays at its end.
void mirrorRows(BilevelImage& image) {
    static constexpr auto kReversed = reversedBytes();
    const std::size_t stride = image.Stride();
    // Reversing the bytes moves the padding to the front of the row, so the row is then shifted
    // left by `pad`. With a width of 10, the stride is 2 and `pad` is 6: the first byte takes two
    // bits of row[0] and six of row[1].
    const unsigned pad = static_cast<unsigned>(stride * 8 - image.width);
    // The extra byte stays 0, so the last byte of a row is filled up with zeros.
    std::vector<std::uint8_t> row(stride + 1, 0);
    for (std::size_t y = 0; y < image.height; ++y) {
        std::uint8_t* bits = &image.bits[y * stride];
        for (std::size_t i = 0; i < stride; ++i)
            row[i] = kReversed[bits[stride - 1 - i]];
        for (std::size_t i = 0; i < stride; ++i)
            bits[i] = pad == 0 ? row[i] : static_cast<std::uint8_t>((row[i] << pad) | (row[i + 1] >> (8 - pad)));
    }
}

void flipRows(BilevelImage& image) {
    const std::size_t stride = image.Stride();
    // `bottom` is one past the row to swap. With five rows, 0 and 4 then 1 and 3 change places;
    // the middle row stays.
    for (std::size_t top = 0, bottom = image.height; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(image.bits.begin() + top * stride, image.bits.begin() + (top + 1) * stride,
                         image.bits.begin() + (bottom - 1) * stride);
}

} // namespace

BilevelImage BilevelTurn::Turned(const BilevelImage& image, unsigned quarterTurns) {
    BilevelImage result;
    switch (quarterTurns % 4) {
    // Pixel (x, y) goes to (y, x) by the transpose and to (height - 1 - y, x) by the mirroring, so
    // the top left corner ends at the top right.
    case 1:
        result = transpose(image);
        mirrorRows(result);
        break;
    case 2:
        result = image;
        mirrorRows(result);
        flipRows(result);
        break;
    case 3:
        result = transpose(image);
        flipRows(result);
        break;
    default:
        result = image;
        break;
    }
    return result;
}

} // namespace orl
