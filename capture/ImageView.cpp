/*
 * Takes over pixels already in memory as the displayed page and answers questions about that page
 * from m_page; drawing and background erasing go to the base classes.
 */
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
    // Swapping hands over the buffers without copying them. The caller's `pixels` is left with the
    // view's former buffers beside its own unchanged sizes, so it no longer describes a page.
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

BOOL CImageView::HeldPageInfo(const CString& path, int& width, int& height, int& bitCount, int& xDpi,
                              int& yDpi) const {
    // On FALSE the output arguments are left untouched. The comparison minds case, unlike the one
    // in OpenHeldPage.
    if (!HoldsPicture() || path != CString(m_page.m_path))
        return FALSE;
    width = m_page.m_width;
    height = m_page.m_height;
    bitCount = static_cast<int>(m_page.m_bitCount);
    xDpi = m_page.m_xDpi;
    yDpi = m_page.m_yDpi;
    return TRUE;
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
