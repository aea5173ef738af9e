#include "OrlDcDrawing.h"

#include "OrlDcPainter.h"

#include <classlib/WinGdi.h>

#include <QPixmap>

namespace orl {

namespace {

const QImage* readableSurface(HDC__& dc) {
    if (QImage* image = dc.SurfaceImage())
        return image;
    return nullptr;
}

std::optional<QPainter::CompositionMode> compositionFor(DWORD rop) {
    switch (rop) {
    case SRCCOPY:
        return QPainter::CompositionMode_Source;
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    case DSTINVERT:
        return QPainter::RasterOp_NotDestination;
    default:
        return std::nullopt;
    }
}

// Operations that ignore the source: a fill of the whole rectangle.
std::optional<QColor> fillFor(HDC__& dc, DWORD rop) {
    switch (rop) {
    case BLACKNESS:
        return QColor(Qt::black);
    case WHITENESS:
        return QColor(Qt::white);
    case PATCOPY:
        return dc.brush->logical.lbStyle == BS_NULL ? std::nullopt
                                                    : std::optional(orlColor(dc.brush->logical.lbColor));
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QImage> grabPixels(HDC__& dc, int x, int y, int width, int height) {
    const QImage* surface = readableSurface(dc);
    if (!surface)
        return std::nullopt;
    QImage pixels = surface->copy(QRect(dc.ToDevice(x, y), QSize(width, height)));
    if (pixels.isNull())
        return std::nullopt;
    return pixels.format() == QImage::Format_RGB32 ? pixels : pixels.convertToFormat(QImage::Format_RGB32);
}

bool placePixels(HDC__& dc, QRect target, const QImage& pixels, DWORD rop) {
    OrlDcPainter painter(dc);
    if (!painter.IsActive())
        return false;
    if (auto fill = fillFor(dc, rop)) {
        painter->fillRect(target, *fill);
        return true;
    }
    auto mode = compositionFor(rop);
    if (!mode || (pixels.isNull() && rop != DSTINVERT))
        return false;
    painter->setCompositionMode(*mode);
    if (rop == DSTINVERT)
        painter->fillRect(target, Qt::black);
    else
        painter->drawImage(target.topLeft(), pixels);
    return true;
}

} // namespace orl
