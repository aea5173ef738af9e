/*
 * Scrolls a view whose total size exceeds its client area. SetScrollSizes and resizing set the
 * bars' ranges; bar messages pass through OnScroll, which works out a target, to OnScrollBy, which
 * limits it and moves. The position lives in the scroll bars themselves, and OnPrepareDC shifts
 * the drawing origin by it.
 */
#include <classlib/CScrollView.h>

#include <classlib/CDC.h>

#include <algorithm>
#include <climits>

namespace {

// The scroll limit of one direction: what the total leaves beyond the client area.
int scrollLimit(int total, int client) {
    return std::max(0, total - client);
}

// The result may lie outside the range; OnScrollBy brings it back. That is why the bottom can
// simply be INT_MAX. Unknown codes leave the position as it is.
int stepped(int position, UINT code, int line, int page, int track) {
    switch (code) {
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return INT_MAX;
    case SB_LINEUP:
        return position - line;
    case SB_LINEDOWN:
        return position + line;
    case SB_PAGEUP:
        return position - page;
    case SB_PAGEDOWN:
        return position + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return track;
    default:
        return position;
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

const CSize CScrollView::sizeDefault(0, 0);

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The bars show only while the total exceeds the client area.
    ModifyStyle(0, WS_VSCROLL | WS_HSCROLL);
    return 0;
}

// Zero page or line sizes are derived: a total of 1000 gives a page of 100 and a line of 10. The
// page must be settled first, since the line is taken from it.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
    m_pageDev = sizePage;
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalLog.cy / 10;
    m_lineDev = sizeLine;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
}

void CScrollView::UpdateBars() {
    // Sizes may be set before the window exists; OnSize applies them later.
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(client);
    // Read before the ranges change, so that the same position can be put back afterwards.
    CPoint position = GetScrollPosition();
    SetScrollRange(SB_HORZ, 0, scrollLimit(m_totalLog.cx, client.Width()));
    SetScrollRange(SB_VERT, 0, scrollLimit(m_totalLog.cy, client.Height()));
    SetScrollPos(SB_HORZ, position.x);
    SetScrollPos(SB_VERT, position.y);
}

CPoint CScrollView::GetScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt) {
    CPoint origin = GetScrollPosition();
    // Goes through OnScrollBy as a distance, so a point outside the range ends at the nearest
    // limit.
    OnScrollBy(CSize(pt.x - origin.x, pt.y - origin.y), TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    CPoint position = GetDeviceScrollPosition();
    // The origin moves against the scrolling: at position 40 it is -40, and what lies 40 units
    // down is drawn at the top edge.
    pDC->SetViewportOrg(-position.x, -position.y);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT /*nPos*/, BOOL bDoScroll) {
    CPoint origin = GetScrollPosition();
    // The low byte holds the horizontal code and the next byte the vertical one.
    int x = stepped(origin.x, nScrollCode & 0xFF, m_lineDev.cx, m_pageDev.cx, GetScrollTrackPos(SB_HORZ));
    int y =
        stepped(origin.y, (nScrollCode >> 8) & 0xFF, m_lineDev.cy, m_pageDev.cy, GetScrollTrackPos(SB_VERT));
    return OnScrollBy(CSize(x - origin.x, y - origin.y), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    CRect client;
    GetClientRect(client);
    CPoint origin = GetScrollPosition();
    auto clampTo = [](long value, int limit) { return static_cast<int>(std::clamp<long>(value, 0, limit)); };
    // With a total of 500 and a client of 300 the limit is 200, so a page of 100 from position 150
    // stops at 200.
    int x = clampTo(static_cast<long>(origin.x) + sizeScroll.cx, scrollLimit(m_totalLog.cx, client.Width()));
    int y = clampTo(static_cast<long>(origin.y) + sizeScroll.cy, scrollLimit(m_totalLog.cy, client.Height()));
    // FALSE says that nothing would move. With bDoScroll off the same answer comes without
    // scrolling.
    if (x == origin.x && y == origin.y)
        return FALSE;
    if (bDoScroll) {
        SetScrollPos(SB_HORZ, x);
        SetScrollPos(SB_VERT, y);
        Invalidate(TRUE);
    }
    return TRUE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    // 0xFF fills the byte of the direction at rest, as it matches no code; 0 would mean SB_LINEUP.
    // SB_PAGEDOWN (3) thus gives 0x3FF.
    OnScroll(0xFF | (nSBCode << 8), nPos);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    OnScroll(0xFF00 | nSBCode, nPos);
}
