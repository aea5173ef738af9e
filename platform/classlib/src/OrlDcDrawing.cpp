/*
 * Copies pixels out of a device context as RGB32 and draws pixels back through an OrlDcPainter,
 * which adds the viewport origin.
 */
#include "OrlDcDrawing.h"

#include "OrlDcPainter.h"

#include <classlib/WinGdi.h>

namespace orl {

std::optional<QImage> grabPixels(HDC__& dc, int x, int y, int width, int height) {
    const QImage* surface = dc.SurfaceImage();
    if (!surface)
        return std::nullopt;
    // Parts of the rectangle outside the surface come back as zero pixels, so the result keeps the
    // requested size.
    QImage pixels = surface->copy(QRect(dc.ToDevice(x, y), QSize(width, height)));
    if (pixels.isNull())
        return std::nullopt;
    return pixels.format() == QImage::Format_RGB32 ? pixels : pixels.convertToFormat(QImage::Format_RGB32);
}

bool placePixels(HDC__& dc, QPoint at, const QImage& pixels, DWORD rop) {
    if (rop != SRCCOPY)
        return false;
    OrlDcPainter painter(dc);
    if (!painter.IsActive())
        return false;
    // Source mode overwrites the destination instead of blending with it.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(at, pixels);
    return true;
}

} // namespace orl
