// A GDI pen.
#pragma once

#include <classlib/CGdiObject.h>

// Adds creation of pens and a typed HPEN conversion to the handle CGdiObject stores and deletes.
class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)

public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    static CPen* FromHandle(HPEN hPen);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};
