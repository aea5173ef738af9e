#include "SmallView.h"

#include "ImageView.h"
#include "MainFrm.h"
#include "OrlCaptureToolDoc.h"

namespace {

constexpr int kLastSelectable = 10000;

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

void CSmallView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CSmallView::OnDraw(CDC* pDC) {
    CThumbnailView::OnDraw(pDC);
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
