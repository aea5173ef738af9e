/*
 * Shows a scrolling column of picture thumbnails with captions and one selected row. The position
 * of a page in m_thumbnails is also its row number, which ThumbnailLayout turns into coordinates
 * and back, so drawing, clicking and selection agree. Adding and clearing only change the list and
 * invalidate the window; the next OnDraw sets the scroll range, composes the visible rows through
 * DrawRows and copies them to the screen. The view owns the pages and the caption font.
 */
#include <viewlib/CThumbnailView.h>

#include "ThumbnailLayout.h"

#include <classlib/CMemoryException.h>
#include <classlib/CWinApp.h>

#include <algorithm>

namespace {
constexpr COLORREF kBackground = RGB(212, 208, 200);
constexpr COLORREF kFrame = RGB(255, 0, 0);
constexpr int kThumbnailBox = 150;

// The caption is the file name: the text after the last path separator, or the whole path.
CString FileNameOf(LPCWSTR path) {
    const CString full(path);
    // For "a/b.png" ReverseFind gives 1 and Mid(2) is "b.png"; without a separator it gives -1, so
    // Mid(0) keeps everything.
    return full.Mid(full.ReverseFind(u'/') + 1);
}
} // namespace

IMPLEMENT_DYNCREATE(CThumbnailView, CScrollView)

BEGIN_MESSAGE_MAP(CThumbnailView, CScrollView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CThumbnailView::CThumbnailView()
    : m_pCaptionFont(new CFont), m_nCaptionHeight(ThumbnailLayout::kCaptionHeight),
      m_nMargin(ThumbnailLayout::kMargin), m_nSelectedIndex(-1), m_nCellWidth(ThumbnailLayout::kCellWidth),
      m_nCellHeight(ThumbnailLayout::kCellHeight), m_crBackground(kBackground) {
    m_pCaptionFont->CreateFont(15, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FF_SWISS | DEFAULT_PITCH, u"宋体");
}

CThumbnailView::~CThumbnailView() {
    for (CRasterPage* page : m_thumbnails)
        delete page;
    delete m_pCaptionFont;
}

// The new page becomes the selected one. A page left without pixels is listed all the same:
// DrawRows skips it, but its row stays.
void CThumbnailView::OnAddImage(CString path) {
    auto* page = new CRasterPage;
    page->MakeThumbnail(path, kThumbnailBox, kThumbnailBox);
    page->SetPath(path);
    m_thumbnails.Add(page);
    m_nSelectedIndex = static_cast<int>(m_thumbnails.GetSize()) - 1;
    Invalidate(TRUE);
}

void CThumbnailView::ClearImage() {
    for (CRasterPage* page : m_thumbnails)
        delete page;
    m_thumbnails.RemoveAll();
    m_nSelectedIndex = static_cast<int>(m_thumbnails.GetSize()) - 1;
    Invalidate(TRUE);
}

// Returns 1 for a page without rows or bits and 0 otherwise; an index outside the list shows a
// message and throws.
int CThumbnailView::IsThumbImageEmpty(int nIndex) {
    if (nIndex >= 0 && nIndex < m_thumbnails.GetSize()) {
        const CRasterPage* page = m_thumbnails[nIndex];
        return page->m_rows && page->m_bits ? 0 : 1;
    }
    AfxMessageBox(u"指定获取缩略图片的索引超出作用域!", MB_OK);
    throw new CMemoryException;
}

void CThumbnailView::Draw(CDC* pDC) {
    DrawRows(pDC, 0, static_cast<int>(m_thumbnails.GetSize()) - 1);
}

// Draws rows first to last inclusive, in content coordinates; a last below first, as for an empty
// list, draws nothing.
void CThumbnailView::DrawRows(CDC* pDC, int first, int last) {
    m_nMargin = ThumbnailLayout::kMargin;
    m_nCaptionHeight = ThumbnailLayout::kCaptionHeight;
    CBrush background(m_crBackground);
    CBrush* pOldBrush = pDC->SelectObject(&background);
    CFont* pOldFont = pDC->SelectObject(m_pCaptionFont);
    for (int i = first; i <= last; ++i) {
        if (IsThumbImageEmpty(i))
            continue;
        CRasterPage* page = m_thumbnails[i];
        // A record without a size has no picture to fit.
        if (page->m_width <= 0 || page->m_height <= 0)
            continue;
        const ThumbnailLayout placed = ThumbnailLayout::Place(i, page->m_width, page->m_height);
        if (i == m_nSelectedIndex) {
            // Drawn before the picture, which then covers the inner part of the frame.
            CPen frame(PS_SOLID, m_nMargin, kFrame);
            CPen* pOldPen = pDC->SelectObject(&frame);
            pDC->Rectangle(placed.x, placed.y, placed.FrameRight(), placed.y + placed.height);
            pDC->SelectObject(pOldPen);
        }
        page->PaintToDC(pDC->GetSafeHdc(), placed.x, placed.y, placed.width, placed.height, TRUE);
        const CString caption = FileNameOf(page->m_path);
        pDC->TextOut(ThumbnailLayout::kCaptionLeft, placed.CaptionTop(), caption, caption.GetLength());
    }
    // The local brush must leave the device context before it is destroyed.
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldBrush);
}

void CThumbnailView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    const int count = static_cast<int>(m_thumbnails.GetSize());
    const int contentHeight = ThumbnailLayout::ContentHeight(count);
    // Three thumbnails give a height of 3 x 180 = 540. The range is set before the scroll position
    // is read, since a shorter range can move it.
    SetScrollSizes(MM_TEXT, CSize(m_nCellWidth, contentHeight), CSize(m_nCellWidth, client.Height()),
                   CSize(m_nCellWidth, m_nCellHeight));
    CBrush background(m_crBackground);
    if (count == 0) {
        pDC->FillRect(CRect(0, 0, std::max<int>(client.right, m_nCellWidth), client.bottom), &background);
        return;
    }
    // Only the rows in view are composed, at their content positions, in a client-sized bitmap: the
    // cost of a paint does not grow with the length of the list.
    const CPoint scroll = GetScrollPosition();
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, client.Width(), client.Height()))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillRect(client, &background);
    memDC.SetTextColor(RGB(0, 0, 0));
    memDC.SetBkColor(RGB(255, 255, 255));
    memDC.SetBkMode(OPAQUE);
    memDC.SetViewportOrg(-scroll.x, -scroll.y);
    // With scroll.y 400 and a client height of 300, rows 400 / 180 = 2 to 699 / 180 = 3 are drawn;
    // count - 1 caps a short list.
    const int firstRow = ThumbnailLayout::RowAt(scroll.y);
    const int lastRow = std::min(count - 1, ThumbnailLayout::RowAt(scroll.y + client.Height() - 1));
    DrawRows(&memDC, firstRow, lastRow);
    memDC.SetViewportOrg(0, 0);
    // pDC already carries the scroll offset, so this target lands in the window's top left corner.
    pDC->BitBlt(scroll.x, scroll.y, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
}

void CThumbnailView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    // Placeholder sizes: a scroll view needs a mapping mode before its first paint, and OnDraw
    // sets the real extent.
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CThumbnailView::OnUpdate(CView*, LPARAM, CObject*) {}

void CThumbnailView::OnLButtonDown(UINT, CPoint point) {
    // Only y counts, so a click beside the picture or on its caption selects too: y 50 at scroll
    // 400 gives 450 / 180 = 2.
    const int row = ThumbnailLayout::RowAt(point.y + GetScrollPosition().y);
    // A point above the window (the button held while leaving it) selects nothing.
    if (row >= 0 && row <= m_thumbnails.GetSize() - 1 && row != m_nSelectedIndex) {
        m_nSelectedIndex = row;
        Invalidate(TRUE);
    }
}

void CThumbnailView::OnLButtonUp(UINT, CPoint) {}

void CThumbnailView::OnMouseMove(UINT, CPoint) {
    Default();
}

void CThumbnailView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

// Reports the background as erased, because OnDraw covers the whole client area and erasing first
// would flicker.
BOOL CThumbnailView::OnEraseBkgnd(CDC*) {
    return 1;
}
