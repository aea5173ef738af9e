// A view that is a control: the control paints itself and fills the view.
#pragma once

#include <classlib/CView.h>

class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)

protected:
    CCtrlView(LPCTSTR lpszClass, DWORD dwStyle);
    ~CCtrlView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

    CString m_strClass;
    DWORD m_dwDefaultStyle;
};
