// Pixel work shared by the drawing calls: reading a device context's pixels and placing pixels on
// it with a raster operation.
#pragma once

#include "OrlDcState.h"

#include <QImage>

#include <optional>

namespace orl {

// The pixels of the logical rectangle of a DC, or nullopt when its surface cannot be read.
std::optional<QImage> grabPixels(HDC__& dc, int x, int y, int width, int height);

// Places pixels at logical point `at`; false for a raster operation other than SRCCOPY or a DC
// without a surface.
bool placePixels(HDC__& dc, QPoint at, const QImage& pixels, DWORD rop);

} // namespace orl
