// A device context on a window's client area for drawing outside WM_PAINT; what it draws shows
// without the window being asked to paint.
#pragma once

#include <classlib/CDC.h>

class CWnd;

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
