#include "SmallView.h"

#include "ImageView.h"
#include "MainFrm.h"
#include "OrlCaptureToolDoc.h"

#include <ThumbnailLayout.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kLastSelectable = 10000;
// Apart from the selection's red frame and from paper, print and photographs alike.
constexpr COLORREF kDocumentStartColour = RGB(0, 150, 70);
constexpr COLORREF kSeparatorSheetColour = RGB(240, 130, 0);
constexpr int kMarkHeight = 20;

} // namespace

IMPLEMENT_DYNCREATE(CSmallView, CThumbnailView)

BEGIN_MESSAGE_MAP(CSmallView, CThumbnailView)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONUP()
ON_WM_VSCROLL()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSmallView::CSmallView() = default;

CSmallView::~CSmallView() = default;

std::vector<CString> CSmallView::GetPagePaths() const {
    std::vector<CString> paths;
    for (const CRasterPage* page : m_thumbnails)
        paths.emplace_back(page->m_path);
    return paths;
}

void CSmallView::MarkDocumentStart(const CString& path, int number) {
    SetMark(path, {CString(QCoreApplication::translate("Capture", "Document %1").arg(number)), kDocumentStartColour});
}

void CSmallView::MarkSeparatorSheet(const CString& path) {
    SetMark(path, {CString(QCoreApplication::translate("Capture", "Separator sheet")), kSeparatorSheetColour});
}

void CSmallView::SetMark(const CString& path, Mark mark) {
    m_marks.insert_or_assign(path, std::move(mark));
    Invalidate(TRUE);
}

void CSmallView::ClearImage() {
    m_marks.clear();
    CThumbnailView::ClearImage();
}

void CSmallView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CSmallView::OnDraw(CDC* pDC) {
    CThumbnailView::OnDraw(pDC);
    DrawMarks(pDC);
}

void CSmallView::DrawMarks(CDC* pDC) {
    if (m_marks.empty() || m_thumbnails.GetSize() == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    const int last = std::min(static_cast<int>(m_thumbnails.GetSize()) - 1,
                              ThumbnailLayout::RowAt(scroll.y + client.Height() - 1));
    CFont* pOldFont = pDC->SelectObject(m_pCaptionFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    for (int i = ThumbnailLayout::RowAt(scroll.y); i <= last; ++i) {
        const CRasterPage* page = m_thumbnails[i];
        const auto mark = m_marks.find(CString(page->m_path));
        if (mark == m_marks.end() || page->m_width <= 0 || page->m_height <= 0)
            continue;
        const ThumbnailLayout placed = ThumbnailLayout::Place(i, page->m_width, page->m_height);
        pDC->FillSolidRect(placed.x, placed.y, placed.width, std::min(kMarkHeight, placed.height),
                           mark->second.colour);
        pDC->TextOut(placed.x + 3, placed.y + 2, mark->second.label);
    }
    pDC->SelectObject(pOldFont);
}

// Opens the clicked page fitted in the page view and describes it in the status bar; a click on
// the selected thumbnail or below the last one reopens the selected page.
void CSmallView::OnLButtonDown(UINT nFlags, CPoint point) {
    CMainFrame* frame = GetMainFrame();
    if (m_nSelectedIndex < 0 || m_nSelectedIndex > kLastSelectable)
        return;
    CThumbnailView::OnLButtonDown(nFlags, point);
    if (!frame || !frame->m_pImageView)
        return;
    const CStringArray& shownPaths = frame->m_pImageView->m_strPaths;
    // The page view keeps each path once, the strip every addition: a row may have no path.
    if (m_nSelectedIndex >= shownPaths.GetSize())
        return;
    const CString path = shownPaths[m_nSelectedIndex];
    frame->m_pImageView->OpenImage(path);
    frame->m_pImageView->OnFitPage();
    auto* doc = dynamic_cast<COrlCaptureToolDoc*>(GetDocument());
    if (doc)
        doc->SetCurImage(path);
    frame->SetStatusText(2, path);
    if (doc)
        doc->ShowImageInfo(path);
}

BOOL CSmallView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSmallView::OnLButtonUp(UINT nFlags, CPoint point) {
    CThumbnailView::OnLButtonUp(nFlags, point);
}

void CSmallView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CThumbnailView::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CSmallView::OnMouseMove(UINT nFlags, CPoint point) {
    CThumbnailView::OnMouseMove(nFlags, point);
}
