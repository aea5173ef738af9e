/*
 * Creates control bars and maps their docking style onto Qt tool bar areas.
 */
#include <classlib/CControlBar.h>

#include "OrlDockAreas.h"

#include <QToolBar>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(LPCTSTR lpszClassName, DWORD dwStyle, CWnd* pParentWnd, UINT nID) {
    // The CBRS_ bits are kept here and stripped from the style passed to CWnd::Create.
    m_dwBarStyle = dwStyle & CBRS_ALL;
    return CWnd::Create(lpszClassName, nullptr, dwStyle & ~CBRS_ALL, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    auto* toolBar = qobject_cast<QToolBar*>(GetWidget());
    // For any other widget the style is only remembered.
    if (!toolBar)
        return;
    Qt::ToolBarAreas areas = OrlDockAreas(m_dwDockStyle);
    toolBar->setAllowedAreas(areas);
    // With no side allowed the bar is fixed in place.
    toolBar->setMovable(areas != Qt::NoToolBarArea);
}
