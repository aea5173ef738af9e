#include "ImageView.h"

#include <utility>

IMPLEMENT_DYNCREATE(CImageView, COrlImageView)

BEGIN_MESSAGE_MAP(CImageView, COrlImageView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CImageView::CImageView() = default;

CImageView::~CImageView() = default;

void CImageView::OpenHeldPage(const CString& path, CRasterPage& pixels) {
    m_fZoom = 1.0f;
    std::swap(m_page.m_rows, pixels.m_rows);
    std::swap(m_page.m_bits, pixels.m_bits);
    m_page.m_width = pixels.m_width;
    m_page.m_height = pixels.m_height;
    m_page.m_bitCount = pixels.m_bitCount;
    m_page.m_stride = pixels.m_stride;
    m_page.m_xDpi = pixels.m_xDpi;
    m_page.m_yDpi = pixels.m_yDpi;
    m_page.SetPath(path);
    m_rcImage.SetRect(0, 0, m_page.m_width, m_page.m_height);
    for (const CString& shown : m_strPaths)
        if (shown.CompareNoCase(path) == 0)
            return;
    m_strPaths.Add(path);
}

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
