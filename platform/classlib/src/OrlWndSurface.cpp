/*
 * A plain window draws into a backing image, and paintEvent copies that image to the viewport.
 * RequestPaint asks for a round of window messages before the copy, RequestBlit for the copy
 * alone; both leave flags that paintEvent reads. User actions on the scroll bars become scroll
 * messages, and Qt scrolls no contents by itself.
 */
#include "OrlWndSurface.h"

#include <classlib/CWnd.h>
#include <classlib/OrlDeviceContext.h>
#include <classlib/WinGdi.h>

#include <QPainter>
#include <QScrollBar>

namespace {

UINT scrollCodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

} // namespace

OrlWndSurface::OrlWndSurface(CWnd* pWnd, QWidget* parent) : QAbstractScrollArea(parent), m_pWnd(pWnd) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt reports moves only while a button is held.
    viewport()->setMouseTracking(true);
    // paintEvent covers the viewport with the image, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setFocusPolicy(Qt::ClickFocus);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
}

QImage& OrlWndSurface::BackingImage() {
    // An empty viewport still gets one pixel, since a painter cannot work on an empty image.
    QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (m_backing.size() != size) {
        // Old contents stay at the top left: growing from 100 to 120 pixels wide adds 20 white
        // columns on the right.
        QImage resized(size, QImage::Format_RGB32);
        resized.fill(Qt::white);
        QPainter(&resized).drawImage(0, 0, m_backing);
        m_backing = std::move(resized);
    }
    return m_backing;
}

HDC OrlWndSurface::CreateBackingDC() {
    return OrlCreateDeviceDC(&BackingImage());
}

void OrlWndSurface::RequestPaint(bool bErase) {
    m_bErase = m_bErase || bErase;
    m_bRequested = true;
    m_bBlitOnly = false;
    viewport()->update();
}

void OrlWndSurface::RequestBlit() {
    // With updates disabled, update() does nothing, and the flag would stay set and turn a later
    // paint into a mere copy.
    if (!viewport()->updatesEnabled())
        return;
    m_bBlitOnly = true;
    viewport()->update();
}

// The scroll bar reports what the user asked for; the window decides where to scroll, as
// WM_VSCROLL/WM_HSCROLL let it.
void OrlWndSurface::OnScrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    UINT code = scrollCodeOf(action);
    // Qt has already moved the slider position but not yet the value. The position is read before
    // the reset below, which leaves the bar in place until the window moves it; a drag keeps its
    // position.
    int track = bar->sliderPosition();
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(bar->value());
    if (m_pWnd)
        m_pWnd->SendMessage(orientation == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                            MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(track)), 0);
}

void OrlWndSurface::paintEvent(QPaintEvent* /*event*/) {
    QImage& image = BackingImage();
    if (m_pWnd && !m_bBlitOnly) {
        // A paint nobody asked for uncovers the window, and that erases as well.
        if (m_bErase || !m_bRequested) {
            HDC dc = CreateBackingDC();
            m_pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            DeleteDC(dc);
        }
        // Cleared before WM_PAINT, so that a request made while the window paints counts for the
        // next paint.
        m_bErase = false;
        m_bRequested = false;
        // The erase message may have detached the window.
        if (m_pWnd)
            m_pWnd->SendMessage(WM_PAINT);
    }
    m_bBlitOnly = false;
    QPainter(viewport()).drawImage(0, 0, image);
}

void OrlWndSurface::resizeEvent(QResizeEvent* event) {
    // The changed area needs both messages, even if only a copy was pending.
    m_bErase = true;
    m_bBlitOnly = false;
    QAbstractScrollArea::resizeEvent(event);
}

// Empty, so that a new scroll bar value does not repaint the viewport, as the base class would.
void OrlWndSurface::scrollContentsBy(int /*dx*/, int /*dy*/) {}
