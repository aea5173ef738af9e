/*
 * Wraps GDI bitmaps: each create method hands the new handle to Attach and returns its result.
 */
#include <classlib/CBitmap.h>
#include <classlib/CDC.h>

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    // Null when the object found for the handle is not a CBitmap.
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

// A null pDC is passed on as a null device context.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitMap);
}
