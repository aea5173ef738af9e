#include "GreyReduction.h"

#include <imagefile/CRasterPageBase.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxBoxSide = 16;
constexpr int kMaxLevels = 256;
constexpr int kWindowBytes = 4;

// A box row of at most 16 columns always lies inside one 4-byte window of its source row: the
// window's first byte and the mask of the box's columns within it (most significant bit first).
struct BoxWindow {
    int firstByte;
    std::uint32_t mask;
};

std::vector<BoxWindow> BoxWindows(int sourceWidth, int rowBytes, int width, int boxSide) {
    std::vector<BoxWindow> windows(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        const int first = static_cast<int>(std::int64_t{sourceWidth} * column / width);
        // Near the row's end the window moves back so that it stays inside the row.
        const int firstByte = std::min(first / 8, rowBytes - kWindowBytes);
        const int offset = first - 8 * firstByte;
        const int count = std::clamp(std::min(first + boxSide, sourceWidth) - first, 0, 32 - offset);
        const std::uint64_t ones = (std::uint64_t{1} << count) - 1;
        windows[column] = {firstByte, static_cast<std::uint32_t>(ones << (32 - offset - count))};
    }
    return windows;
}

std::uint32_t LoadBigEndian(const BYTE* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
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
    std::vector<int> counts(static_cast<std::size_t>(width));
    const int darkest = plan.levelCount - 1;
    for (int row = 0; row < height; ++row, out += rowBytes) {
        const int firstRow = static_cast<int>(std::int64_t{page.m_height} * row / height);
        const int endRow = std::min(firstRow + plan.boxSide, page.m_height);
        std::fill(counts.begin(), counts.end(), 0);
        for (int sourceRow = firstRow; sourceRow < endRow; ++sourceRow) {
            const BYTE* bits = page.m_rows[sourceRow];
            if (page.m_stride < kWindowBytes)
                bits = static_cast<const BYTE*>(std::memcpy(padded.data(), bits, page.m_stride));
            for (int column = 0; column < width; ++column)
                counts[column] +=
                    std::popcount(LoadBigEndian(bits + windows[column].firstByte) & windows[column].mask);
        }
        for (int column = 0; column < width; ++column)
            out[column] = static_cast<BYTE>(std::min(counts[column], darkest));
    }
}

void FillGreyLevels(RGBQUAD* table, int levelCount) {
    for (int level = 0; level < levelCount; ++level) {
        const BYTE grey = static_cast<BYTE>(255 - level * 255 / levelCount);
        table[level] = {grey, grey, grey, 0};
    }
}
