// Filling, outlining, text, pixels and block transfers.
#include "OrlDcDrawing.h"
#include "OrlDcPainter.h"
#include "OrlFailure.h"
#include "OrlGdiTable.h"
#include "OrlStretcher.h"

#include <classlib/CString.h>
#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <QFontMetrics>
#include <QGuiApplication>

namespace {

QRect logicalRect(int left, int top, int right, int bottom) {
    // RECT excludes its right and bottom edges while these QRect corners are included: 0 to 10
    // becomes pixels 0 to 9. A RECT without area gives an invalid QRect.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool fillArea(HDC__& dc, const QRect& area, const HBRUSH__& brush) {
    OrlDcPainter painter(dc);
    if (!painter.IsActive())
        return false;
    // A null brush or an empty area paints nothing and still counts as success.
    if (brush.logical.lbStyle != BS_NULL && area.isValid())
        painter->fillRect(area, orlColor(brush.logical.lbColor));
    return true;
}

// The outline of Rectangle: a pen of width w is centred on the rectangle's edge pixels, or lies
// inside the rectangle for PS_INSIDEFRAME. Drawn as four bands so that the pixels are exact.
void strokeFrame(QPainter& painter, const RECT& r, const LOGPEN& pen) {
    // A pen of width 0 draws one pixel wide.
    const int width = std::max<int>(pen.lopnWidth.x, 1);
    QRect outer, inner;
    if (pen.lopnStyle == PS_INSIDEFRAME) {
        outer = logicalRect(r.left, r.top, r.right, r.bottom);
        inner = logicalRect(r.left + width, r.top + width, r.right - width, r.bottom - width);
    } else {
        // Width 3 gives one pixel on either side: a left edge at 10 is drawn on pixels 9 to 11.
        // Width 4 gives two before and one after, so the extra pixel goes to the left and top.
        const int before = width / 2;
        const int after = width - 1 - before;
        outer = logicalRect(r.left - before, r.top - before, r.right + after, r.bottom + after);
        inner = logicalRect(r.left + width - before, r.top + width - before, r.right - 1 - before,
                            r.bottom - 1 - before);
    }
    const QColor colour = orlColor(pen.lopnColor);
    // The pen is too thick to leave an interior, so the four bands would overlap; one fill covers
    // the whole frame.
    if (!inner.isValid()) {
        painter.fillRect(outer, colour);
        return;
    }
    // The top and bottom bands take the full width and the side bands only the rows between them,
    // so the corners are painted once.
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), colour);
    painter.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), colour);
    painter.fillRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
                     colour);
    painter.fillRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
                     colour);
}

bool haveGui() {
    // Fonts need a QGuiApplication; a plain QCoreApplication, or none, is not enough.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString textOf(LPCWSTR text, int count) {
    return CString(text, count).ToQString();
}

} // namespace

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    HDC__* dc = gdiTable().CheckedDC(hDC);
    auto* brush = gdiTable().Find<HBRUSH__>(hbr);
    if (!dc || !brush || !lprc)
        return 0;
    // A null brush also returns 1, since fillArea treats it as success.
    return fillArea(*dc, logicalRect(lprc->left, lprc->top, lprc->right, lprc->bottom), *brush) ? 1 : 0;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    HDC__* dc = gdiTable().CheckedDC(hdc);
    if (!dc)
        return FALSE;
    // The corners may come in either order.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    const bool nullPen = dc->pen->logical.lopnStyle == PS_NULL;
    // Without a pen GDI fills one pixel less on the right and bottom.
    const int shrink = nullPen ? 1 : 0;
    // The fill comes first, because the outline covers its edge pixels. fillArea's painter is gone
    // when it returns, before the one for the outline starts. For a 10 by 10 rectangle without a
    // pen, 9 by 9 pixels are filled.
    if (!fillArea(*dc, logicalRect(r.left, r.top, r.right - shrink, r.bottom - shrink), *dc->brush))
        return FALSE;
    if (!nullPen) {
        OrlDcPainter painter(*dc);
        strokeFrame(*painter, r, dc->pen->logical);
    }
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    HDC__* dc = gdiTable().CheckedDC(hdc);
    // An empty text may come with a null pointer.
    if (!dc || !haveGui() || (c > 0 && !lpString))
        return FALSE;
    OrlDcPainter painter(*dc);
    if (!painter.IsActive())
        return FALSE;
    const QString text = textOf(lpString, c);
    painter->setFont(orlFont(dc->font->logical));
    const QFontMetrics metrics = painter->fontMetrics();
    // The box goes down before the text, which it would otherwise cover.
    if (dc->bkMode == OPAQUE)
        painter->fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                          orlColor(dc->bkColor));
    painter->setPen(orlColor(dc->textColor));
    // Qt places text by its baseline, while y is the top of the line: y 20 with an ascent of 12
    // draws at 32.
    painter->drawText(QPoint(x, y + metrics.ascent()), text);
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    HDC__* dc = gdiTable().CheckedDC(hdc);
    if (!dc)
        return CLR_INVALID;
    auto pixel = orl::grabPixels(*dc, x, y, 1, 1);
    const QImage* surface = dc->SurfaceImage();
    // x and y are logical, so they are converted to device coordinates before the bounds test. A
    // point off the surface has no colour to report.
    if (!pixel || !surface || !surface->rect().contains(dc->ToDevice(x, y)))
        return CLR_INVALID;
    return orlColorRef(pixel->pixel(0, 0));
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    // Equal extents on both sides make this a stretch by a factor of one.
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop) {
    HDC__* dest = gdiTable().CheckedDC(hdcDest);
    if (!dest)
        return FALSE;
    // An empty transfer succeeds before the source handle is even looked at.
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return TRUE;
    const QRect to = QRect(QPoint(xDest, yDest), QSize(wDest, hDest)).normalized();
    const QRect from = QRect(QPoint(xSrc, ySrc), QSize(wSrc, hSrc)).normalized();
    HDC__* source = gdiTable().CheckedDC(hdcSrc);
    // The source is read before anything is drawn on the destination.
    std::optional<QImage> grabbed =
        source ? orl::grabPixels(*source, from.x(), from.y(), from.width(), from.height()) : std::nullopt;
    if (!grabbed)
        return FALSE;
    // The stretch works on positive sizes; the picture is then flipped along an axis where just
    // one of the two extents is negative.
    QImage pixels = OrlStretcher::Stretch(*grabbed, to.size(), dest->stretchMode)
                        .mirrored((wDest < 0) != (wSrc < 0), (hDest < 0) != (hSrc < 0));
    if (pixels.isNull())
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    return orl::placePixels(*dest, to.topLeft(), pixels, rop) ? TRUE : FALSE;
}
