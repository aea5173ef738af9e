/*
 * Gives a window's DC for painting, from its surface when it has one, and deletes it at the end.
 */
#include <classlib/CPaintDC.h>

#include <classlib/CWnd.h>

#include "OrlWndSurface.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    auto* surface = pWnd ? dynamic_cast<OrlWndSurface*>(pWnd->GetWidget()) : nullptr;
    Attach(surface ? surface->CreateBackingDC() : ::GetDC(m_hWnd));
}

// The handle is detached first, so the base class no longer holds it when its own destructor runs.
CPaintDC::~CPaintDC() {
    ::DeleteDC(Detach());
}
