// The device context of a WM_PAINT handler: it draws the window's client area.
#pragma once

#include <classlib/CDC.h>

class CWnd;

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

protected:
    HWND m_hWnd;
};
