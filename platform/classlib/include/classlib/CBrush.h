// A GDI brush.
#pragma once

#include <classlib/CGdiObject.h>

// Reads the inherited m_hObject as an HBRUSH, so a CBrush converts implicitly wherever a brush
// handle is expected.
class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);

    static CBrush* FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF crColor);
};
