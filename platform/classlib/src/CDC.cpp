/*
 * Wraps a GDI device context handle in an object whose methods pass that handle on to the matching
 * GDI functions. A handle arrives through Attach, directly or by way of CreateCompatibleDC and
 * FromHandle, and leaves through Detach or DeleteDC. Whatever is still attached when the object is
 * destroyed gets deleted, so a caller that wants to keep the handle must call Detach first. The
 * typed SelectObject overloads share one template that turns the previously selected handle back
 * into a wrapper object.
 */
#include <classlib/CDC.h>

#include "OrlGdiTable.h"

#include <utility>

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

template <class T> T* selectInto(HDC hdc, T* object) {
    // The cast gives null when the previously selected object is of another kind than T, so a null
    // result does not prove that nothing was selected. A null object selects nothing and also
    // returns null.
    return object ? dynamic_cast<T*>(CGdiObject::FromHandle(::SelectObject(hdc, object->m_hObject)))
                  : nullptr;
}

} // namespace

CDC::~CDC() {
    DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
    HDC__* dc = OrlGdiTable::Instance().FindDC(hDC);
    if (!dc)
        return nullptr;
    // The wrapper is made on first request and kept in the handle's table entry. Later calls for
    // the same handle return the same object, which the entry owns and the caller must not delete.
    if (!dc->wrapper) {
        dc->wrapper = std::make_unique<CDC>();
        dc->wrapper->Attach(hDC);
    }
    return dc->wrapper.get();
}

BOOL CDC::Attach(HDC hDC) {
    // A second handle is refused rather than overwriting the first, which would then have no
    // owner.
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach() {
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Detach clears both members before the handle is deleted, so a repeated call or the
    // destructor finds nothing left to delete.
    return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CPen* CDC::SelectObject(CPen* pPen) {
    return selectInto(m_hDC, pPen);
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return selectInto(m_hDC, pBrush);
}
CFont* CDC::SelectObject(CFont* pFont) {
    return selectInto(m_hDC, pFont);
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return selectInto(m_hDC, pBitmap);
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return selectInto(m_hDC, pObject);
}
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    return ::SelectObject(m_hDC, hObject);
}
UINT CDC::RealizePalette() {
    return ::RealizePalette(m_hDC);
}

int CDC::SetBkMode(int nBkMode) {
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF crColor) {
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}
COLORREF CDC::SetTextColor(COLORREF crColor) {
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}
int CDC::SetStretchBltMode(int nStretchMode) {
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}
int CDC::GetStretchBltMode() const {
    return ::GetStretchBltMode(m_hDC);
}
int CDC::SetMapMode(int nMapMode) {
    return ::SetMapMode(m_hDC, nMapMode);
}
int CDC::GetMapMode() const {
    return ::GetMapMode(m_hDC);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    // Zeroed first, so a call that leaves it untouched yields (0, 0).
    POINT previous{};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::GetViewportOrg() const {
    POINT point{};
    ::GetViewportOrgEx(m_hDC, &point);
    return point;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

// The device context keeps clr as its background colour after the call, which affects later opaque
// text. The brush lives only for this one fill.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    if (!lpRect)
        return;
    ::SetBkColor(m_hDC, clr);
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Sizes become edges: x = 10 with cx = 5 gives right = 15, and the fill covers columns 10 to
    // 14.
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
    return lpRect && ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) {
    return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) {
    return TextOut(x, y, str, str.GetLength());
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    // A null source is passed on as a null handle, which suits raster operations that read no
    // source.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}
