/*
 * Builds the main window and passes messages on to the document. Creation sets up the bars and
 * their tips, and the client area becomes a splitter with the strip on the left and the page view
 * on the right. The handlers of the scan, PDF and page role messages look up the document through
 * GetCaptureDoc and skip the call to it when there is none. Closing stops the scan worker before
 * the base class goes on with the close.
 */
#include "MainFrm.h"

#include "ImageView.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "Resource.h"
#include "ScanThread.h"
#include "SmallView.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CImageList.h>
#include <classlib/CWinApp.h>
#include <classlib/Win32Api.h>

#include <algorithm>
#include <array>

namespace {

// The order fixes the pane indexes that CreateStatusBar and SetStatusText use; the first pane has
// no command ID.
constexpr std::array<UINT, 3> kIndicators = {0, ID_INDICATOR_INFO, ID_INDICATOR_PATH};
// One icon per button, in the order of the buttons of toolbar 131.
constexpr std::array<UINT, 7> kButtonIcons = {IDI_SCAN_SETTINGS, IDI_SCAN,   IDI_FIT_WINDOW, IDI_ACTUAL_SIZE,
                                              IDI_ENLARGE,       IDI_REDUCE, IDI_CLEAR};
constexpr int kIconSize = 32;
constexpr int kStripWidth = 140;

} // namespace

CMainFrame* GetMainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_SCAN_END, OnScanEnd)
ON_WM_ACTIVATEAPP()
ON_MESSAGE(WM_SCAN_PAGE, OnScanPage)
ON_MESSAGE(WM_PDF_DONE, OnPdfDone)
ON_MESSAGE(WM_PAGE_ROLE, OnPageRole)
ON_MESSAGE(WM_PDF_PROGRESS, OnPdfProgress)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateToolBar() || !CreateStatusBar())
        return -1;
    // Both the bar and the frame must allow docking before DockControlBar can dock the bar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    SetToolBarImages();
    EnableToolTips(TRUE);
    m_tooltip.Create(this, 0);
    m_tooltip.Activate(TRUE);
    AddToolBarTips();
    return 0;
}

BOOL CMainFrame::CreateToolBar() {
    return m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                                 WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                     CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                                 CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) &&
           m_wndToolBar.LoadToolBar(IDR_TOOLBAR);
}

BOOL CMainFrame::CreateStatusBar() {
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators.data(), static_cast<int>(kIndicators.size())))
        return FALSE;
    // The path pane takes what the two others leave of the whole virtual screen.
    const int pathWidth = std::max(0, GetSystemMetrics(SM_CXVIRTUALSCREEN) - 750);
    // 150 and 600 make up the 750 subtracted above: a virtual screen 1920 wide leaves 1170 for the
    // path, and one narrower than 750 leaves 0.
    m_wndStatusBar.SetPaneInfo(0, 0, SBPS_POPOUT, 150);
    m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_INFO, SBPS_POPOUT, 600);
    m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_PATH, SBPS_POPOUT, pathWidth);
    return TRUE;
}

void CMainFrame::SetToolBarImages() {
    // A toolbar button has to be at least 7 wider and 6 higher than its image, here 39 by 38
    // around a 32 by 32 icon.
    m_wndToolBar.SetSizes(CSize(kIconSize + 7, kIconSize + 6), CSize(kIconSize, kIconSize));
    m_wndToolBar.GetToolBarCtrl().SetButtonWidth(kIconSize, kIconSize);
    CImageList images;
    images.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 2, 2);
    images.SetBkColor(RGB(192, 192, 192));
    for (UINT icon : kButtonIcons)
        images.Add(AfxGetApp()->LoadIcon(icon));
    m_wndToolBar.GetToolBarCtrl().SetImageList(&images);
    // The toolbar goes on using the image list; without Detach the local object's destructor would
    // destroy it.
    images.Detach();
}

// One tool per button with the command's whole string resource; a separator gets no text.
void CMainFrame::AddToolBarTips() {
    for (int i = 0; i < m_wndToolBar.GetToolBarCtrl().GetButtonCount(); ++i) {
        CRect rect;
        m_wndToolBar.GetItemRect(i, &rect);
        CString tip;
        if (const UINT command = m_wndToolBar.GetItemID(i))
            tip.LoadString(command);
        // The rectangle is the button's place at this moment. Tool IDs start at 1, as a tool with
        // a rectangle needs a non-zero ID.
        m_tooltip.AddTool(&m_wndToolBar, tip, rect, i + 1);
    }
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The view classes are named here, so the one the document template puts in pContext is not
    // created. The member pointers are set once both views exist.
    if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CImageView), CSize(0, 0), pContext) ||
        !m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CSmallView), CSize(kStripWidth, 0), pContext))
        return FALSE;
    m_wndSplitter.RecalcLayout();
    m_pImageView = dynamic_cast<CImageView*>(m_wndSplitter.GetPane(0, 1));
    m_pSmallView = dynamic_cast<CSmallView*>(m_wndSplitter.GetPane(0, 0));
    return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // The tooltip control sees mouse messages through this relay; without it no tip would appear.
    m_tooltip.RelayEvent(pMsg);
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::SetStatusText(int nPane, const CString& text) {
    if (nPane == 1 || nPane == 2)
        m_wndStatusBar.SetPaneText(nPane, text, TRUE);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
}

void CMainFrame::OnSetFocus(CWnd* pOldWnd) {
    CFrameWnd::OnSetFocus(pOldWnd);
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
    CFrameWnd::OnActivateApp(bActive, dwThreadID);
}

COrlCaptureToolDoc* CMainFrame::GetCaptureDoc() {
    // No document is active until a view is, so the page view's document stands in; before the
    // client area exists the result can be null.
    CDocument* doc = GetActiveDocument();
    if (!doc && m_pImageView)
        doc = m_pImageView->GetDocument();
    return dynamic_cast<COrlCaptureToolDoc*>(doc);
}

LRESULT CMainFrame::OnScanEnd(WPARAM, LPARAM) {
    if (COrlCaptureToolDoc* doc = GetCaptureDoc())
        doc->OnScanEnd();
    // Told even when there is no document, and after the document has dealt with the end.
    theApp.m_scanWorker.ScanEndHandled();
    return 0;
}

LRESULT CMainFrame::OnPdfDone(WPARAM, LPARAM) {
    if (COrlCaptureToolDoc* doc = GetCaptureDoc())
        doc->OnPdfDone();
    return 0;
}

LRESULT CMainFrame::OnPageRole(WPARAM, LPARAM) {
    if (COrlCaptureToolDoc* doc = GetCaptureDoc())
        doc->OnPageRoles();
    return 0;
}

LRESULT CMainFrame::OnPdfProgress(WPARAM wParam, LPARAM lParam) {
    if (COrlCaptureToolDoc* doc = GetCaptureDoc())
        doc->OnPdfProgress(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CMainFrame::OnScanPage(WPARAM wParam, LPARAM lParam) {
    // Both parameters carry pointers, so the name and the pixels must still exist when the message
    // is handled; neither is freed here.
    const auto* pageName = reinterpret_cast<const CString*>(lParam);
    COrlCaptureToolDoc* doc = GetCaptureDoc();
    if (doc && pageName)
        doc->AddPage(*pageName, reinterpret_cast<CRasterPage*>(wParam));
    // Shown: a clear from now on deletes it.
    if (pageName)
        theApp.m_scanWorker.PagesInFlight().ReleasePage(*pageName);
    return 0;
}

// Quitting (the menu, the window's close button, the session's signal) during a scan: the page
// being read is cancelled, finished pages stay, and the worker has ended before the document and
// this frame, which it uses, are destroyed.
void CMainFrame::OnClose() {
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    // Stop is called again from OnDestroy and ExitInstance, so it has to bear repeated calls.
    theApp.m_scanWorker.Stop();
    CFrameWnd::OnClose();
}

// Also when the frame is destroyed without a close request.
void CMainFrame::OnDestroy() {
    m_bClosing = TRUE;
    theApp.m_scanWorker.Stop();
    CFrameWnd::OnDestroy();
}
