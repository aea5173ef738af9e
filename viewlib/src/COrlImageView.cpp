/*
 * Loads one page, scales it into a memory bitmap and copies that bitmap to the window. Opening
 * only loads the page and marks a blank as pending; a fit or zoom then picks the factor and runs
 * Refresh, which sizes the bitmap, renders the page into it and asks for a repaint. Painting works
 * out the scaled size again from the same page and zoom, so a change of zoom needs a new bitmap.
 */
#include <viewlib/COrlImageView.h>

#include "ImageZoom.h"
#include "PagePlacement.h"

#include <imagefile/ReadImageFileInfo.h>

namespace {
constexpr COLORREF kBackground = RGB(212, 208, 200);
constexpr COLORREF kBlank = RGB(255, 255, 255);
constexpr int kInitialShowStyle = 1;
constexpr int kTopLeft = 0;

bool HoldsImage(const CRasterPage& page) {
    return page.m_rows && page.m_bits;
}

bool HasDC(const CDC& dc) {
    return dc.GetSafeHdc() != nullptr;
}

CRect ClientRect(const CWnd& window) {
    CRect client;
    window.GetClientRect(&client);
    return client;
}

// Scaling happens here once per zoom or fit; paints only copy the result.
void Refresh(COrlImageView& view) {
    // Update comes first: it makes the bitmap for the new zoom, and DrawImage then paints into it.
    view.Update();
    view.DrawImage();
    view.Invalidate(TRUE);
}
} // namespace

IMPLEMENT_DYNCREATE(COrlImageView, CScrollView)

BEGIN_MESSAGE_MAP(COrlImageView, CScrollView)
END_MESSAGE_MAP()

COrlImageView::COrlImageView()
    : m_rcImage(0, 0, 0, 0), m_fZoom(1.0f), m_pMemBitmap(nullptr), m_pChildView(nullptr),
      m_nShowStyle(kInitialShowStyle), m_bBlankPending(false) {}

COrlImageView::~COrlImageView() {
    // The DC goes first, because a bitmap must not be deleted while a device context has it
    // selected.
    m_memDC.DeleteDC();
    delete m_pMemBitmap;
}

int COrlImageView::OpenImage(CString path) {
    m_fZoom = 1.0f;
    m_page.LoadFromFile(path);
    // The unscaled page size, which the fits compare with the client area whatever the current
    // zoom is.
    m_rcImage.SetRect(0, 0, m_page.m_width, m_page.m_height);
    // A blank bitmap of the whole page would be built only to be replaced by the fit or zoom that
    // follows; the blank is painted as such until then, and built when something draws into it.
    m_bBlankPending = HoldsImage(m_page);
    for (const CString& shown : m_strPaths)
        if (shown.CompareNoCase(path) == 0)
            return 0;
    m_strPaths.Add(path);
    return 1;
}

// Gives the memory bitmap the open page's size before something draws into it. InitialBitmap
// clears the flag, so a second call does nothing.
void COrlImageView::BuildPendingBlank() {
    if (m_bBlankPending)
        Update();
}

void COrlImageView::OnZoomOut() {
    // The limit is tested at the current zoom, before the step, so the result may pass it: a side
    // of 3508 at 1.2 is about 4210 and is still enlarged, to about 5052 at 1.44.
    if (!ImageZoom::CanEnlarge(m_page.m_width, m_page.m_height, m_fZoom))
        return;
    m_fZoom = ImageZoom::Enlarged(m_fZoom);
    Refresh(*this);
}

void COrlImageView::OnZoomIn() {
    // Tested before the step as well: 0.055 is still reduced, to about 0.046, and the next call
    // does nothing.
    if (!ImageZoom::CanReduce(m_fZoom))
        return;
    m_fZoom = ImageZoom::Reduced(m_fZoom);
    Refresh(*this);
}

void COrlImageView::OnFitPage() {
    if (!HoldsImage(m_page))
        return;
    const CRect client = ClientRect(*this);
    m_fZoom = ImageZoom::FitPage(client.Width(), client.Height(), m_rcImage.Width(), m_rcImage.Height());
    // The style stays top-left for later zooms too, until SetShowStyle changes it; the width and
    // height fits leave it as it is.
    m_nShowStyle = kTopLeft;
    Refresh(*this);
}

void COrlImageView::OnFitWidth() {
    if (!HoldsImage(m_page))
        return;
    m_fZoom = ImageZoom::FitSide(ClientRect(*this).Width(), m_rcImage.Width());
    Refresh(*this);
}

void COrlImageView::OnFitHeight() {
    if (!HoldsImage(m_page))
        return;
    m_fZoom = ImageZoom::FitSide(ClientRect(*this).Height(), m_rcImage.Height());
    Refresh(*this);
}

void COrlImageView::OnFitAct() {
    if (!HoldsImage(m_page))
        return;
    m_fZoom = 1.0f;
    m_nShowStyle = kTopLeft;
    Refresh(*this);
}

void COrlImageView::SetShowStyle(int style) {
    m_nShowStyle = style;
}

void COrlImageView::ClearImage() {
    if (m_strPaths.IsEmpty())
        return;
    m_strPaths.RemoveAll();
    // Without this the fill could land on a bitmap of the previous page's size, and OnDraw would
    // go on painting the white blank.
    BuildPendingBlank();
    if (HasDC(m_memDC))
        m_memDC.FillSolidRect(0, 0, ImageZoom::Scaled(m_page.m_width, m_fZoom),
                              ImageZoom::Scaled(m_page.m_height, m_fZoom), kBackground);
    Invalidate(TRUE);
}

int COrlImageView::Update() {
    // The window's DC is the model for the bitmap's colour format.
    CDC* pDC = GetDC();
    InitialBitmap(pDC);
    ReleaseDC(pDC);
    return 0;
}

int COrlImageView::InitialBitmap(CDC* pDC) {
    m_bBlankPending = false;
    if (!HoldsImage(m_page))
        return 0;
    const int width = ImageZoom::Scaled(m_page.m_width, m_fZoom);
    const int height = ImageZoom::Scaled(m_page.m_height, m_fZoom);
    if (m_pMemBitmap == nullptr) {
        m_memDC.CreateCompatibleDC(pDC);
        m_pMemBitmap = new CBitmap;
        if (!m_pMemBitmap->CreateCompatibleBitmap(pDC, width, height))
            return 0;
    } else {
        if (!HasDC(m_memDC))
            return 0;
        // The old DC is deleted before the bitmap selected into it; the CBitmap object itself is
        // kept and given a new bitmap.
        m_memDC.DeleteDC();
        m_pMemBitmap->DeleteObject();
        m_memDC.CreateCompatibleDC(pDC);
        if (!m_pMemBitmap->CreateCompatibleBitmap(pDC, width, height))
            return 0;
    }
    // A new memory DC starts with a one-pixel monochrome bitmap, so nothing useful can be drawn
    // before this selection.
    m_memDC.SelectObject(m_pMemBitmap);
    m_memDC.FillSolidRect(0, 0, width, height, kBlank);
    return 1;
}

int COrlImageView::DrawImage() {
    // Within Refresh the flag is already clear; this serves a direct call after OpenImage.
    BuildPendingBlank();
    if (!HasDC(m_memDC))
        return 0;
    const int width = ImageZoom::Scaled(m_page.m_width, m_fZoom);
    const int height = ImageZoom::Scaled(m_page.m_height, m_fZoom);
    SetScrollSizes(MM_TEXT, CSize(width, height));
    m_memDC.FillSolidRect(0, 0, width, height, kBlank);
    m_page.PaintToDC(m_memDC.GetSafeHdc(), 0, 0, width, height, TRUE);
    return 1;
}

int COrlImageView::ReadImageInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi,
                                 int& reserved) {
    ReadImageFileInfo(path, width, height, bitCount, xDpi, yDpi, reserved);
    return 1;
}

void COrlImageView::SetSize(int, int) {}

void COrlImageView::InitImage() {
    if (m_pChildView != nullptr)
        return;
    // The child belongs to its window: the framework deletes it when the window goes.
    m_pChildView = new COrlImageView;
    m_pChildView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                         CRect(0, 0, 0, 0), this, 1, nullptr);
    m_pChildView->ShowWindow(SW_SHOW);
}

void COrlImageView::OnDraw(CDC* pDC) {
    const CRect client = ClientRect(*this);
    pDC->FillSolidRect(0, 0, client.Width(), client.Height(), kBackground);
    if (!HoldsImage(m_page))
        return;
    const int width = ImageZoom::Scaled(m_page.m_width, m_fZoom);
    const int height = ImageZoom::Scaled(m_page.m_height, m_fZoom);
    const PagePlacement placed =
        PagePlacement::ForStyle(m_nShowStyle, client.Width(), client.Height(), width, height);
    if (placed.setsScrollSizes)
        SetScrollSizes(MM_TEXT, CSize(placed.backgroundWidth, placed.backgroundHeight));
    // Setting the scroll sizes can change the scroll position, so the DC is prepared again before
    // anything is placed in content coordinates.
    OnPrepareDC(pDC);
    pDC->FillSolidRect(0, 0, placed.backgroundWidth, placed.backgroundHeight, kBackground);
    // Both branches cover the same rectangle. The copy has equal source and target sizes, so
    // painting does not scale: a page of 2480 by 3508 at zoom 0.5 is copied as 1240 by 1754.
    if (m_bBlankPending)
        pDC->FillSolidRect(placed.x, placed.y, width, height, kBlank);
    else if (HasDC(m_memDC))
        pDC->StretchBlt(placed.x, placed.y, width, height, &m_memDC, 0, 0, width, height, SRCCOPY);
}

void COrlImageView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    // A scroll view needs a mapping mode and sizes before its first paint; these hold until a page
    // sets its own.
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}
