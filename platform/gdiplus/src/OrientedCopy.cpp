/*
 * Turns or mirrors an image row by row: the shown places of a stored row's first two pixels give a
 * start address and a byte step, and the rest of the row follows that step. The step may be
 * negative or a whole stride.
 */
#include "OrientedCopy.h"

#include <cstring>

namespace orl::gdiplus {

namespace {

struct Point {
    std::ptrdiff_t x;
    std::ptrdiff_t y;
};

// Where the stored pixel (x, y) of a width x height image is shown.
Point shownAt(std::ptrdiff_t x, std::ptrdiff_t y, std::ptrdiff_t width, std::ptrdiff_t height,
              ExifOrientation::Turn turn) {
    // Mirroring comes before the turn; the other order shows a different image. In a 3 x 2 image
    // one quarter turn alone takes (0, 0) to (1, 0), with mirroring to (1, 2).
    if (turn.mirrored)
        x = width - 1 - x;
    switch (turn.quarterTurns % 4) {
    case 1:
        return {height - 1 - y, x};
    case 2:
        return {width - 1 - x, height - 1 - y};
    case 3:
        return {y, width - 1 - x};
    default:
        return {x, y};
    }
}

} // namespace

void OrientedCopy::Copy(const Bitmap& stored, ExifOrientation::Turn turn, Bitmap& shown) {
    const std::ptrdiff_t width = stored.width();
    const std::ptrdiff_t height = stored.height();
    const std::size_t pixelBytes = Gdiplus::GetPixelFormatSize(stored.format()) / 8;
    for (std::ptrdiff_t y = 0; y < height; ++y) {
        // Along a stored row the shown place moves by one fixed step.
        const Point first = shownAt(0, y, width, height, turn);
        // In an image one pixel wide this place lies outside, but the step is then only multiplied
        // by 0.
        const Point second = shownAt(1, y, width, height, turn);
        BYTE* start = shown.row(static_cast<UINT>(first.y)) + first.x * static_cast<std::ptrdiff_t>(pixelBytes);
        const std::ptrdiff_t step = (second.y - first.y) * shown.stride() +
                                    (second.x - first.x) * static_cast<std::ptrdiff_t>(pixelBytes);
        const BYTE* source = stored.row(static_cast<UINT>(y));
        for (std::ptrdiff_t x = 0; x < width; ++x)
            std::memcpy(start + x * step, source + x * static_cast<std::ptrdiff_t>(pixelBytes), pixelBytes);
    }
    shown.blankUnwritten(shown.height());
}

} // namespace orl::gdiplus
