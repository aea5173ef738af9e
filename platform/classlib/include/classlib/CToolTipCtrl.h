// Tooltips for rectangles of windows: the owner relays its mouse messages, and the tip whose
// rectangle holds the pointer shows its text.
#pragma once

#include <classlib/CWnd.h>

#include <vector>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    void Activate(BOOL bActivate);
    // A tool is a rectangle of pWnd's client area (null: all of it) with a text and an id.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // Mouse moves over a tool show its tip; a click or leaving the tools hides it.
    void RelayEvent(LPMSG lpMsg);

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;

private:
    struct Tool {
        HWND hWnd;
        CRect rect;
        UINT_PTR nID;
        CString text;
    };

    const Tool* ToolAt(HWND hWnd, POINT point) const;

    std::vector<Tool> m_tools;
    BOOL m_bActive = FALSE;
    const Tool* m_pShown = nullptr;
};
