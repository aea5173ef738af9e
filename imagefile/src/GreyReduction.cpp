#include "GreyReduction.h"

#include <imagefile/CRasterPageBase.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxBoxSide = 16;
constexpr int kMaxLevels = 256;
constexpr int kWindowBytes = 4;

// A box row of at most 16 columns always lies inside one 4-byte window of its source row: the
// window's first byte and the mask of the box's columns within it, in the byte order in which the
// window is read.
struct BoxWindow {
    int firstByte;
    std::uint32_t mask;
};

std::uint32_t LoadWindow(const BYTE* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A mask written with the window's first byte as its most significant, turned into the order in
// which the machine reads the window's four bytes as one word.
std::uint32_t InReadOrder(std::uint32_t mask) {
    const std::array<BYTE, kWindowBytes> bytes{static_cast<BYTE>(mask >> 24), static_cast<BYTE>(mask >> 16),
                                               static_cast<BYTE>(mask >> 8), static_cast<BYTE>(mask)};
    return LoadWindow(bytes.data());
}

std::vector<BoxWindow> BoxWindows(int sourceWidth, int rowBytes, int width, int boxSide) {
    std::vector<BoxWindow> windows(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        const int first = static_cast<int>(std::int64_t{sourceWidth} * column / width);
        // Near the row's end the window moves back so that it stays inside the row.
        const int firstByte = std::min(first / 8, rowBytes - kWindowBytes);
        const int offset = first - 8 * firstByte;
        const int count = std::clamp(std::min(first + boxSide, sourceWidth) - first, 0, 32 - offset);
        const std::uint64_t ones = (std::uint64_t{1} << count) - 1;
        windows[column] = {firstByte, InReadOrder(static_cast<std::uint32_t>(ones << (32 - offset - count)))};
    }
    return windows;
}

// Bit counts of each byte of a word, in that byte: std::popcount is a library call on baseline
// x86-64, and byte counts of up to 16 box rows add up without carrying into the next byte.
std::uint32_t ByteBitCounts(std::uint32_t word) {
    word -= (word >> 1) & 0x55555555u;
    word = (word & 0x33333333u) + ((word >> 2) & 0x33333333u);
    return (word + (word >> 4)) & 0x0F0F0F0Fu;
}

int SumOfBytes(std::uint32_t word) {
    word = (word & 0x00FF00FFu) + ((word >> 8) & 0x00FF00FFu);
    return static_cast<int>((word & 0xFFFFu) + (word >> 16));
}

} // namespace

GreyReductionPlan PlanGreyReduction(int sourceHeight, int height) {
    int side = sourceHeight / height;
    int levels = side * side + 1;
    if (side > kMaxBoxSide) {
        side = kMaxBoxSide;
        levels = kMaxLevels;
    }
    return {side, std::min(levels, kMaxLevels)};
}

void ReduceToGrey(const CRasterPageBase& page, int width, int height, const GreyReductionPlan& plan,
                  BYTE* out, int rowBytes) {
    // Rows shorter than a window are read through a padded copy.
    const int sourceBytes = std::max(page.m_stride, kWindowBytes);
    std::vector<BYTE> padded(static_cast<std::size_t>(sourceBytes), 0);
    const std::vector<BoxWindow> windows = BoxWindows(page.m_width, sourceBytes, width, plan.boxSide);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(width));
    const int darkest = plan.levelCount - 1;
    for (int row = 0; row < height; ++row, out += rowBytes) {
        const int firstRow = static_cast<int>(std::int64_t{page.m_height} * row / height);
        const int endRow = std::min(firstRow + plan.boxSide, page.m_height);
        std::fill(counts.begin(), counts.end(), 0u);
        for (int sourceRow = firstRow; sourceRow < endRow; ++sourceRow) {
            const BYTE* bits = page.m_rows[sourceRow];
            if (page.m_stride < kWindowBytes)
                bits = static_cast<const BYTE*>(std::memcpy(padded.data(), bits, page.m_stride));
            for (int column = 0; column < width; ++column)
                counts[column] +=
                    ByteBitCounts(LoadWindow(bits + windows[column].firstByte) & windows[column].mask);
        }
        for (int column = 0; column < width; ++column)
            out[column] = static_cast<BYTE>(std::min(SumOfBytes(counts[column]), darkest));
    }
}

void FillGreyLevels(RGBQUAD* table, int levelCount) {
    for (int level = 0; level < levelCount; ++level) {
        const BYTE grey = static_cast<BYTE>(255 - level * 255 / levelCount);
        table[level] = {grey, grey, grey, 0};
    }
}
