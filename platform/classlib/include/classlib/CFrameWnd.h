// A frame: the top-level window with menu, accelerators, control bars and a client area of views,
// built from the module's resources. Commands go to the active view (and its document), the frame
// itself and then the application.
#pragma once

#include <classlib/AfxIds.h>
#include <classlib/CWnd.h>

class CControlBar;
class CDocument;
class CView;
class QMenu;
struct OrlMenuItem;

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // Menu, accelerators, icon and title from resource nIDResource; FALSE (and the frame destroyed)
    // when the window cannot be created.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // Makes the first pane the active view, sends it and its siblings their initial update and
    // shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // A view of pContext's view class as child nID.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;
    void RecalcLayout(BOOL bNotify = TRUE);

    // Status pane 0: the prompt of a command, or the ready text.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    CWnd* GetMessageBar() const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    HACCEL m_hAccelTable = nullptr;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;
    void AdoptChild(CWnd* pChild) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnClose();
    afx_msg void OnBarCheck(UINT nID);

    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    DWORD m_dwDockStyle = 0;

private:
    void BuildMenu(QMenu* menu, const std::vector<OrlMenuItem>& items);
    void BuildMenuBar(UINT nIDResource);
    QMenu* NewPopup(const OrlMenuItem& item, QWidget* parent);
    void UpdateBarChecks(QMenu* menu) const;

    CView* m_pViewActive = nullptr;
};
