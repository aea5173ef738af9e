/*
 * Fits a picture into the cell of its row, centred along the side with room to spare; width and
 * height must be positive.
 */
#include "ThumbnailLayout.h"

ThumbnailLayout ThumbnailLayout::Place(int index, int width, int height) {
    const double rowTop = kMargin + static_cast<double>(kRowPitch) * index;
    const double sx = static_cast<double>(kCellWidth) / width;
    const double sy = static_cast<double>(kCellHeight) / height;
    ThumbnailLayout placed;
    double scale = sx;
    // In row 0, 64 x 300 scales by 0.5 to 32 x 150 at x 53, and 256 x 128 to 128 x 64 at y 48.
    if (sy < sx) {
        scale = sy;
        placed.x = static_cast<int>((kCellWidth - width * scale) * 0.5 + kMargin);
        placed.y = static_cast<int>(rowTop);
    } else {
        placed.x = kMargin;
        placed.y = static_cast<int>((kCellHeight - height * scale) * 0.5 + rowTop);
    }
    placed.width = static_cast<int>(width * scale);
    placed.height = static_cast<int>(height * scale);
    return placed;
}
