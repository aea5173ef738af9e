#include "GreyReduction.h"

#include <imagefile/CRasterPageBase.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

constexpr int kMaxBoxSide = 16;
constexpr int kMaxLevels = 256;

// Columns [first, end) of the box that starts in one destination column.
struct ColumnSpan {
    int first;
    int end;
};

int CountBlackBits(const BYTE* row, ColumnSpan span) {
    if (span.end <= span.first)
        return 0;
    const int firstByte = span.first / 8;
    const int lastByte = (span.end - 1) / 8;
    const unsigned leadMask = 0xFFu >> (span.first % 8);
    const unsigned tailMask = (0xFFu << (7 - (span.end - 1) % 8)) & 0xFFu;
    if (firstByte == lastByte)
        return std::popcount(static_cast<unsigned>(row[firstByte]) & leadMask & tailMask);
    int count = std::popcount(static_cast<unsigned>(row[firstByte]) & leadMask);
    for (int byte = firstByte + 1; byte < lastByte; ++byte)
        count += std::popcount(static_cast<unsigned>(row[byte]));
    return count + std::popcount(static_cast<unsigned>(row[lastByte]) & tailMask);
}

std::vector<ColumnSpan> BoxColumns(int sourceWidth, int width, int boxSide) {
    std::vector<ColumnSpan> spans(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column) {
        const int first = static_cast<int>(std::int64_t{sourceWidth} * column / width);
        spans[column] = {first, std::min(first + boxSide, sourceWidth)};
    }
    return spans;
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
    const std::vector<ColumnSpan> spans = BoxColumns(page.m_width, width, plan.boxSide);
    const int darkest = plan.levelCount - 1;
    for (int row = 0; row < height; ++row, out += rowBytes) {
        const int firstRow = static_cast<int>(std::int64_t{page.m_height} * row / height);
        const int endRow = std::min(firstRow + plan.boxSide, page.m_height);
        for (int column = 0; column < width; ++column) {
            int count = 0;
            for (int sourceRow = firstRow; sourceRow < endRow; ++sourceRow)
                count += CountBlackBits(page.m_rows[sourceRow], spans[column]);
            out[column] = static_cast<BYTE>(std::min(count, darkest));
        }
    }
}

void FillGreyLevels(RGBQUAD* table, int levelCount) {
    for (int level = 0; level < levelCount; ++level) {
        const BYTE grey = static_cast<BYTE>(255 - level * 255 / levelCount);
        table[level] = {grey, grey, grey, 0};
    }
}
