#include <document/BlankPageDetector.h>

#include "ImageHandle.h"
#include "ImagingApiSession.h"
#include "OpenedImage.h"
#include "PixelLock.h"

#include <gdiplus/GdiPlusFlat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orl {

namespace {

using namespace Gdiplus;

// A cell is this many pixels square; on a bilevel page one byte of a row is one cell's part of it.
constexpr UINT kCellSide = 8;
// A quarter of a cell: ink pixels of a bilevel cell, or the darkening of a white cell's average.
constexpr unsigned kDarkInk = kCellSide * kCellSide / 4;
constexpr unsigned kDarkGrey = 255 - 255 / 4;
// The margin of a page that carries no resolution is measured at this one.
constexpr double kAssumedDpi = 200;

// Which cells are dark, row after row of cells.
struct CellMap {
    UINT columns = 0;
    UINT rows = 0;
    std::vector<bool> dark;
};

UINT CellsOf(UINT pixels) {
    return (pixels + kCellSide - 1) / kCellSide;
}

// A bilevel page counted at its full size: one byte of a row is eight pixels of one cell.
std::optional<CellMap> BilevelCells(GpImage* image, UINT width, UINT height) {
    const PixelLock pixels(image, width, height, PixelFormat1bppIndexed);
    if (!pixels.Usable())
        return std::nullopt;
    const BYTE flip = OpenedImage::InkIsOne(image) ? 0x00 : 0xFF;
    CellMap map{CellsOf(width), CellsOf(height), {}};
    map.dark.resize(std::size_t{map.columns} * map.rows);
    std::vector<unsigned> ink(map.columns);
    const unsigned tailBits = width % 8;
    const BYTE lastMask = tailBits ? static_cast<BYTE>(0xFF << (8 - tailBits)) : 0xFF;
    for (UINT cellRow = 0; cellRow < map.rows; ++cellRow) {
        std::fill(ink.begin(), ink.end(), 0u);
        for (UINT y = cellRow * kCellSide; y < std::min(height, (cellRow + 1) * kCellSide); ++y) {
            const BYTE* row = pixels.Row(y);
            for (UINT x = 0; x < map.columns; ++x) {
                const BYTE mask = x + 1 == map.columns ? lastMask : 0xFF;
                ink[x] += static_cast<unsigned>(std::popcount(static_cast<unsigned>((row[x] ^ flip) & mask)));
            }
        }
        for (UINT x = 0; x < map.columns; ++x)
            map.dark[std::size_t{cellRow} * map.columns + x] = ink[x] >= kDarkInk;
    }
    return map;
}

// Any other page reduced to one pixel a cell (a JPEG decoded at an eighth of its size).
std::optional<CellMap> ReducedCells(GpImage* image, UINT width, UINT height) {
    CellMap map{CellsOf(width), CellsOf(height), {}};
    GpImage* reduced = nullptr;
    if (GdipGetImageThumbnail(image, map.columns, map.rows, &reduced, nullptr, nullptr) != Ok)
        return std::nullopt;
    const ImageHandle cells(reduced);
    const PixelLock pixels(cells.get(), map.columns, map.rows, PixelFormat32bppARGB);
    if (!pixels.Usable())
        return std::nullopt;
    map.dark.resize(std::size_t{map.columns} * map.rows);
    for (UINT y = 0; y < map.rows; ++y) {
        const BYTE* row = pixels.Row(y);
        for (UINT x = 0; x < map.columns; ++x)
            map.dark[std::size_t{y} * map.columns + x] = PixelLock::Grey(row + 4 * x) < kDarkGrey;
    }
    return map;
}

} // namespace

BlankPageDetector::BlankPageDetector(double marginMm, double thresholdPercent)
    : m_marginMm(marginMm), m_thresholdPercent(thresholdPercent) {}

std::optional<double> BlankPageDetector::DarkPercent(const std::string& path) const {
    const ImagingApiSession imagingApi;
    const std::optional<OpenedImage> page = imagingApi.Started() ? OpenedImage::Open(path) : std::nullopt;
    if (!page)
        return std::nullopt;
    const UINT width = page->width, height = page->height;
    const REAL dpi = page->dpi;
    const std::optional<CellMap> cells = page->format == PixelFormat1bppIndexed
                                                    ? BilevelCells(page->image.get(), width, height)
                                                    : ReducedCells(page->image.get(), width, height);
    if (!cells)
        return std::nullopt;
    const double marginPixels = std::max(0.0, m_marginMm) / 25.4 * (dpi >= 1 ? dpi : kAssumedDpi);
    const auto margin = static_cast<UINT>(std::ceil(marginPixels / kCellSide));
    if (2 * std::uint64_t{margin} >= cells->columns || 2 * std::uint64_t{margin} >= cells->rows)
        return 0.0;
    std::uint64_t dark = 0;
    for (UINT y = margin; y < cells->rows - margin; ++y)
        for (UINT x = margin; x < cells->columns - margin; ++x)
            dark += cells->dark[std::size_t{y} * cells->columns + x];
    const double inside = double(cells->columns - 2 * margin) * double(cells->rows - 2 * margin);
    return 100.0 * double(dark) / inside;
}

bool BlankPageDetector::IsBlank(const std::string& path) const {
    const std::optional<double> dark = DarkPercent(path);
    return dark && *dark < m_thresholdPercent;
}

} // namespace orl
