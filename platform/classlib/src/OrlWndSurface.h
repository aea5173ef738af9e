// The widget of a plain window: a client area that the window paints through WM_ERASEBKGND and
// WM_PAINT into a backing image, with the window's own scroll bars around it.
#pragma once

#include <classlib/WinTypes.h>

#include <QAbstractScrollArea>
#include <QImage>

class CWnd;

class OrlWndSurface : public QAbstractScrollArea {
public:
    OrlWndSurface(CWnd* pWnd, QWidget* parent);

    void SetWindow(CWnd* pWnd) { m_pWnd = pWnd; }
    // What the window's device contexts draw into; as large as the client area.
    QImage& BackingImage();
    // A device context on the backing image, freed with DeleteDC.
    HDC CreateBackingDC();
    // The next paint erases the background unless only Invalidate(FALSE) asked for it.
    void RequestPaint(bool bErase);
    // Shows what was drawn outside WM_PAINT without asking the window to paint again.
    void RequestBlit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);

    CWnd* m_pWnd;
    QImage m_backing;
    bool m_bErase = true;
    bool m_bRequested = false;
    bool m_bBlitOnly = false;
};
