// A GDI bitmap.
#pragma once

#include <classlib/CGdiObject.h>

// Keeps its bitmap handle in the inherited m_hObject; the conversion operator casts that field, so
// a CBitmap can be passed where an HBITMAP is expected.
class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    CBitmap() = default;

    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    int GetBitmap(BITMAP* pBitMap) const;
};
