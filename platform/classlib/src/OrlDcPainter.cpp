/*
 * Sets up a painter for one drawing call, either borrowed from the DC or opened on its surface.
 */
#include "OrlDcPainter.h"

OrlDcPainter::OrlDcPainter(HDC__& dc) {
    if (dc.kind == HDC__::Kind::Painter) {
        m_painter = dc.painter;
        m_borrowed = true;
        // Paired with restore in the destructor, so the translation below does not accumulate over
        // calls.
        m_painter->save();
    } else if (QPaintDevice* surface = dc.Surface()) {
        m_own.emplace(surface);
        m_painter = &*m_own;
    }
    if (IsActive()) {
        m_painter->translate(dc.viewportOrg);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
}

OrlDcPainter::~OrlDcPainter() {
    if (m_borrowed)
        m_painter->restore();
}
