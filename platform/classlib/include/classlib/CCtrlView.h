// A view that is a control: the control paints itself and fills the view. The derived view's
// control object (CEdit, CListCtrl, CTreeCtrl) acts on the view's own window.
#pragma once

#include <classlib/CView.h>

class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)

protected:
    // rControl may still be unconstructed: it is only reached once the window exists.
    CCtrlView(LPCTSTR lpszClass, DWORD dwStyle, CWnd& rControl);
    ~CCtrlView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

    CString m_strClass;
    DWORD m_dwDefaultStyle;

private:
    CWnd& m_rControl;
};
