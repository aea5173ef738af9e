#include "ImageView.h"

IMPLEMENT_DYNCREATE(CImageView, COrlImageView)

BEGIN_MESSAGE_MAP(CImageView, COrlImageView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CImageView::CImageView() = default;

CImageView::~CImageView() = default;

void CImageView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CImageView::OnDraw(CDC* pDC) {
    COrlImageView::OnDraw(pDC);
}

BOOL CImageView::OnEraseBkgnd(CDC* pDC) {
    return CScrollView::OnEraseBkgnd(pDC);
}
