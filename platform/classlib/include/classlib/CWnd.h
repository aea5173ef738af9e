// A window: a Qt widget driven by the message map of the class that owns it. Qt events arrive as
// the window messages the maps name; messages sent from another thread run on the window's thread.
#pragma once

#include <classlib/CCmdTarget.h>
#include <classlib/CCreateContext.h>
#include <classlib/CPoint.h>
#include <classlib/CRect.h>
#include <classlib/CString.h>
#include <classlib/WinOle.h>
#include <classlib/WinUser.h>

#include <vector>

class CDC;
class CFont;
class CFrameWnd;
class CScrollBar;
class OrlWndBridge;
class QEvent;
class QWidget;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Insert-after markers of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window object of a live window handle, or null.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    // The window object whose widget is `widget` or its nearest ancestor with one.
    static CWnd* FromWidget(const QWidget* widget);

    // lpszClassName picks the control ("EDIT", "BUTTON", "STATIC", "SysListView32",
    // "SysTreeView32"); null or any other name makes a plain window that paints through WM_PAINT.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    // Takes over the widget of another window object (a dialog's control), which is left empty.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Acts on pOwner's window without owning it, as a control view's control object does; null
    // lets go of it.
    void AttachAlias(CWnd* pOwner);

    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;

    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }

    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    int SetDlgCtrlID(int nID);
    CWnd* GetDlgItem(int nID) const;
    // The first window with that id below this one, children before grandchildren.
    CWnd* GetDescendantWindow(int nID) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

    // A device context that draws into the window; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    // The thumb position while the user drags it.
    int GetScrollTrackPos(int nBar) const;

    BOOL EnableToolTips(BOOL bEnable = TRUE);

    // Hosts the control registered under a program identifier; FALSE when no factory offers it.
    BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pPersist = nullptr, BOOL bStorage = FALSE,
                       LPCWSTR bstrLicKey = nullptr);
    IUnknown* GetControlUnknown() const;

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers the message to its window and then each parent up to the top-level window.
    static BOOL WalkPreTranslateTree(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The Qt widget behind the window, and the one that holds its client area and children.
    QWidget* GetWidget() const { return m_pWidget; }
    virtual QWidget* GetClientWidget() const;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Builds the widget for the window class of cs; null when the class cannot be made.
    virtual QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget);
    // Places a new child's widget in this window; a frame makes its first pane the client area.
    virtual void AdoptChild(CWnd* pChild);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() {}
    // Runs the default processing of the message being handled.
    LRESULT Default();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

    DECLARE_MESSAGE_MAP()

private:
    friend class OrlWndBridge;

    void Attach(QWidget* widget);
    void DetachWidget();
    void ReleaseControl();
    void ApplyStyle(DWORD dwOld, DWORD dwNew);
    LRESULT DispatchOnOwnThread(UINT message, WPARAM wParam, LPARAM lParam);
    void OnWidgetDestroyed();
    BOOL EraseBackground(HDC hDC);
    // The windows whose parent is this one, in creation order.
    std::vector<CWnd*> ChildWindows() const;

    QWidget* m_pWidget = nullptr;
    OrlWndBridge* m_pBridge = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    UINT m_nID = 0;
    CFont* m_pFont = nullptr;
    BOOL m_bToolTips = FALSE;
    BOOL m_bAlias = FALSE;
    IUnknown* m_pControlUnknown = nullptr;
    MSG m_currentMsg{};
};
