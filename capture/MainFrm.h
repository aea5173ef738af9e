// The capture program's main window: toolbar, three-pane status bar, and the thumbnail strip
// beside the page view.
#pragma once

#include <classlib/CFrameWnd.h>
#include <classlib/CSplitterWnd.h>
#include <classlib/CStatusBar.h>
#include <classlib/CToolBar.h>
#include <classlib/CToolTipCtrl.h>

class COrlCaptureToolDoc;
class CImageView;
class CSmallView;

class CMainFrame : public CFrameWnd {
protected:
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)

public:
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Pane 1: the information line; pane 2: the current page's path. Other panes are left alone.
    void SetStatusText(int nPane, const CString& text);
    // The one document, also before a view has been activated.
    COrlCaptureToolDoc* GetCaptureDoc();

    CToolTipCtrl m_tooltip;
    CSplitterWnd m_wndSplitter;
    // Owned by the splitter; valid from the client area's creation to the frame's destruction.
    CSmallView* m_pSmallView = nullptr;
    CImageView* m_pImageView = nullptr;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnScanEnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnScanPage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPdfDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageRole(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPdfProgress(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateToolBar();
    BOOL CreateStatusBar();
    void SetToolBarImages();
    void AddToolBarTips();

    // Set by the first close request; a second one while the scan stops is not needed.
    BOOL m_bClosing = FALSE;
};

// The application's main window, or null before it exists.
CMainFrame* GetMainFrame();
