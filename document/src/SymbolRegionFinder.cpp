/*
 * Divides a grey page into square cells, marks those holding enough dark pixels, and joins
 * touching dark cells into clusters. Find drives the steps: DarkCells builds the grid, Clusters
 * flood-fills it, SymbolShaped drops clusters of the wrong size, shape or density, and
 * WithQuietZone turns the survivors back into pixel rectangles. Cluster bounds stay in cells until
 * that last step, so the grid's cell size must go along with them.
 */
#include "SymbolRegionFinder.h"

#include <algorithm>
#include <cmath>

namespace orl {

namespace {

// Inches. A cell is fine enough to keep a symbol apart from the print beside it, and coarse
// enough that a symbol's modules join into one cluster.
constexpr double kCellInches = 0.04;
constexpr double kMinSideInches = 0.12;
constexpr double kMaxSideInches = 3.0;
constexpr double kQuietZoneInches = 0.1;
// A rectangular DataMatrix is at most 16 by 48 modules; lines of print are longer.
constexpr double kMaxAspect = 4.5;
// Symbols are dense; sparse clusters are drawings or print.
constexpr double kMinFill = 0.5;
constexpr std::uint8_t kDarkBelow = 128;

// `dark` is row-major, rows * columns long, with 1 for a dark cell; `cell` is a cell's side in
// pixels.
struct CellGrid {
    int cell = 1;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> dark;
};

CellGrid DarkCells(const GreyRaster& page) {
    CellGrid grid;
    // At 300 dpi a cell is 12 pixels wide; a very low resolution still gets 2.
    grid.cell = std::max(2, static_cast<int>(std::lround(page.dpi * kCellInches)));
    // Rounded up so the pixels left over at the right and bottom edges have a cell: 100 pixels in
    // cells of 12 need 9 columns, and x = 99 falls in column 8. Rounding down would make the
    // counting below write outside its row.
    grid.columns = (page.width + grid.cell - 1) / grid.cell;
    grid.rows = (page.height + grid.cell - 1) / grid.cell;
    std::vector<int> count(static_cast<std::size_t>(grid.columns) * grid.rows, 0);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.Row(y);
        int* counts = count.data() + static_cast<std::size_t>(y / grid.cell) * grid.columns;
        for (int x = 0; x < page.width; ++x)
            counts[x / grid.cell] += row[x] < kDarkBelow;
    }
    // A few dark pixels are dust, not print.
    const int minDark = std::max(1, grid.cell * grid.cell / 16);
    grid.dark.resize(count.size());
    std::transform(count.begin(), count.end(), grid.dark.begin(), [&](int n) { return n >= minDark; });
    return grid;
}

struct Cluster {
    int left, top, right, bottom; // cells, inclusive
    int cells = 0;
};

// 8-connected clusters of dark cells; each cell is visited once.
std::vector<Cluster> Clusters(const CellGrid& grid) {
    std::vector<Cluster> clusters;
    std::vector<std::uint8_t> seen(grid.dark.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            const std::size_t at = static_cast<std::size_t>(row) * grid.columns + column;
            if (!grid.dark[at] || seen[at])
                continue;
            Cluster cluster{column, row, column, row};
            // Marked when pushed, not when popped; otherwise several neighbours could push the
            // same cell and `cells` would count it more than once.
            seen[at] = 1;
            stack.assign(1, {column, row});
            while (!stack.empty()) {
                const auto [c, r] = stack.back();
                stack.pop_back();
                ++cluster.cells;
                cluster.left = std::min(cluster.left, c), cluster.right = std::max(cluster.right, c);
                cluster.top = std::min(cluster.top, r), cluster.bottom = std::max(cluster.bottom, r);
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nc = c + dc, nr = r + dr;
                        if (nc < 0 || nr < 0 || nc >= grid.columns || nr >= grid.rows)
                            continue;
                        const std::size_t next = static_cast<std::size_t>(nr) * grid.columns + nc;
                        if (grid.dark[next] && !seen[next]) {
                            seen[next] = 1;
                            stack.push_back({nc, nr});
                        }
                    }
            }
            clusters.push_back(cluster);
        }
    return clusters;
}

// Fill compares dark cells with the bounding box: a cluster 10 by 12 cells needs at least 60 dark
// ones.
bool SymbolShaped(const Cluster& cluster, double cellInches) {
    const int columns = cluster.right - cluster.left + 1, rows = cluster.bottom - cluster.top + 1;
    const double shortSide = std::min(columns, rows) * cellInches, longSide = std::max(columns, rows) * cellInches;
    return shortSide >= kMinSideInches && longSide <= kMaxSideInches && longSide <= shortSide * kMaxAspect &&
           cluster.cells >= kMinFill * columns * rows;
}

// The far edges are inclusive cells, hence the + 1. At 300 dpi, columns 10 to 19 span pixels 120
// to 240, and the 30-pixel zone widens that to 90 to 270, unless the page edge cuts it short.
PixelRegion WithQuietZone(const Cluster& cluster, const CellGrid& grid, const GreyRaster& page) {
    const int zone = static_cast<int>(std::lround(page.dpi * kQuietZoneInches));
    const int left = std::max(0, cluster.left * grid.cell - zone);
    const int top = std::max(0, cluster.top * grid.cell - zone);
    const int right = std::min(page.width, (cluster.right + 1) * grid.cell + zone);
    const int bottom = std::min(page.height, (cluster.bottom + 1) * grid.cell + zone);
    return {left, top, right - left, bottom - top};
}

} // namespace

std::vector<PixelRegion> SymbolRegionFinder::Find(const GreyRaster& page) {
    // The resolution is a divisor below, so zero must not get past here.
    if (page.width <= 0 || page.height <= 0 || page.dpi <= 0)
        return {};
    const CellGrid grid = DarkCells(page);
    // Taken from the rounded cell, not from kCellInches: at 72 dpi a cell is 3 pixels, about 0.042
    // inches.
    const double cellInches = grid.cell / page.dpi;
    std::vector<Cluster> clusters = Clusters(grid);
    std::erase_if(clusters, [&](const Cluster& c) { return !SymbolShaped(c, cellInches); });
    // Sorting comes before the cut, so the clusters with the fewest dark cells are the ones
    // dropped.
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.cells > b.cells; });
    if (clusters.size() > kMaxRegions)
        clusters.resize(kMaxRegions);
    std::vector<PixelRegion> regions;
    for (const Cluster& cluster : clusters)
        regions.push_back(WithQuietZone(cluster, grid, page));
    return regions;
}

} // namespace orl
