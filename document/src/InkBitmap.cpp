#include "InkBitmap.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <vector>

namespace orl {

namespace {

constexpr std::uint8_t kInkBelow = 128;
// Print covers at most about a third of the paper in a square a fifth of an inch across.
constexpr double kTileInches = 0.2;
constexpr double kMaxPrintCover = 0.35;
// The part of each side cleared: where a feeder's edge or a punched hole shows.
constexpr double kBorderShare = 0.02;

// Leptonica keeps a row's pixels in 32-bit words, the leftmost pixel in the highest bit.
l_uint32 bitOf(int x) {
    return 0x80000000u >> (x & 31);
}

} // namespace

void InkBitmap::Destroyer::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

std::optional<InkBitmap> InkBitmap::Of(const GreyRaster& raster) {
    if (raster.width <= 0 || raster.height <= 0)
        return std::nullopt;
    Pix* pix = pixCreate(raster.width, raster.height, 1);
    if (!pix)
        return std::nullopt;
    InkBitmap ink(pix, raster.width, raster.height);
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < raster.height; ++y) {
        const std::uint8_t* row = raster.Row(y);
        l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
        for (int x = 0; x < raster.width; ++x)
            if (row[x] < kInkBelow)
                line[x >> 5] |= bitOf(x);
    }
    pixSetResolution(pix, static_cast<l_int32>(raster.dpi), static_cast<l_int32>(raster.dpi));
    return ink;
}

void InkBitmap::KeepPrint(double dpi) {
    const int tile = std::max(4, static_cast<int>(kTileInches * dpi));
    const int limit = static_cast<int>(kMaxPrintCover * tile * tile);
    const int columns = (m_width + tile - 1) / tile, rows = (m_height + tile - 1) / tile;
    std::vector<bool> dense(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            dense[static_cast<std::size_t>(row) * columns + column] = InkIn(column * tile, row * tile, tile, tile) > limit;
    // The squares beside a dark area go too: the area's edge runs through them, and what is left of
    // it would read as lines along the squares.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (dense[static_cast<std::size_t>(row) * columns + column])
                Clear((column - 1) * tile, (row - 1) * tile, 3 * tile, 3 * tile);
    const int sideX = static_cast<int>(kBorderShare * m_width), sideY = static_cast<int>(kBorderShare * m_height);
    Clear(0, 0, m_width, sideY);
    Clear(0, m_height - sideY, m_width, sideY);
    Clear(0, 0, sideX, m_height);
    Clear(m_width - sideX, 0, sideX, m_height);
}

long long InkBitmap::Ink() const {
    l_int32 count = 0;
    pixCountPixels(m_pix.get(), &count, nullptr);
    return count;
}

std::optional<InkBitmap> InkBitmap::TurnedClockwise(int quarterTurns) const {
    Pix* turned = pixRotateOrth(m_pix.get(), quarterTurns & 3);
    if (!turned)
        return std::nullopt;
    return InkBitmap(turned, pixGetWidth(turned), pixGetHeight(turned));
}

void InkBitmap::Clear(int left, int top, int width, int height) {
    l_uint32* data = pixGetData(m_pix.get());
    const int wpl = pixGetWpl(m_pix.get());
    const int right = std::min(left + width, m_width), bottom = std::min(top + height, m_height);
    for (int y = std::max(top, 0); y < bottom; ++y) {
        l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
        for (int x = std::max(left, 0); x < right; ++x)
            line[x >> 5] &= ~bitOf(x);
    }
}

int InkBitmap::InkIn(int left, int top, int width, int height) const {
    const l_uint32* data = pixGetData(m_pix.get());
    const int wpl = pixGetWpl(m_pix.get());
    const int right = std::min(left + width, m_width), bottom = std::min(top + height, m_height);
    int ink = 0;
    for (int y = std::max(top, 0); y < bottom; ++y) {
        const l_uint32* line = data + static_cast<std::size_t>(y) * wpl;
        for (int x = std::max(left, 0); x < right; ++x)
            ink += (line[x >> 5] & bitOf(x)) != 0;
    }
    return ink;
}

} // namespace orl
