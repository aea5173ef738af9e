/*
 * Runs a frame window on top of a QMainWindow: its menus, bars, focus, commands and closing.
 * LoadFrame creates the window, which leads through OnCreate and OnCreateClient to the first view,
 * and only then adds the menu and icon. InitialUpdateFrame picks the active view, sends the first
 * update and shows the frame. From then on the active view supplies the document for the title and
 * for closing, and gets the first chance at commands. Menu items post WM_COMMAND to the frame, and
 * highlighting them writes prompts to the status bar.
 */
#include <classlib/CFrameWnd.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CControlBar.h>
#include <classlib/CDocument.h>
#include <classlib/CStatusBar.h>
#include <classlib/CView.h>
#include <classlib/CWinApp.h>

#include "OrlDockAreas.h"
#include "OrlIconLoader.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Posted at creation so that the ready text reaches a status bar made after the frame.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;

// The class library's own ready text, for modules whose string table does not carry it.
constexpr LPCWSTR kIdleMessage = u"就绪";

// The first matching bit wins, so a style that carries both bottom and left gives the bottom area;
// a style with none of the three gives the top.
Qt::ToolBarArea areaOf(DWORD barStyle) {
    if (barStyle & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (barStyle & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (barStyle & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

} // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_CLOSE()
ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
ORL_WM_ENTRY(WM_SETMESSAGESTRING, self->SetMessageText(static_cast<UINT>(orlCall.wParam)); return 0;)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(0, 0, 0, 0);

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

// Fails only when the window itself cannot be created; a missing menu or icon still leaves a
// usable frame. The string, accelerators, menu and icon all share nIDResource.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    CString docString;
    docString.LoadString(nIDResource);
    // Only the first line of the string is the title: "Editor\nText" gives "Editor". Without a
    // newline Find returns a negative index and the whole string is used.
    int newline = docString.Find(u'\n');
    m_strTitle = newline < 0 ? docString : docString.Left(newline);
    m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), nIDResource);
    // WS_VISIBLE is held back so that the frame stays hidden until ActivateFrame shows it.
    // pContext travels as the creation parameter and comes back in OnCreate.
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pParentWnd, 0, pContext))
        return FALSE;
    // Must follow CreateEx: the menu bar hangs on the frame's widget, and each menu command copies
    // m_hWnd as its target.
    BuildMenuBar(nIDResource);
    if (HICON icon = OrlIconLoader::Load(nIDResource))
        GetWidget()->setWindowIcon(OrlIconLoader::IconOf(icon));
    return TRUE;
}

// AdoptChild, BuildMenuBar and DockControlBar cast the widget to QMainWindow without a check, so
// an override has to return one too.
QWidget* CFrameWnd::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    return new QMainWindow(pParentWidget);
}

// Bars dock at the frame's edges; the first pane fills what they leave.
void CFrameWnd::AdoptChild(CWnd* pChild) {
    auto* window = static_cast<QMainWindow*>(GetWidget());
    if (auto* toolBar = qobject_cast<QToolBar*>(pChild->GetWidget())) {
        // A tool bar whose wrapper is not a CControlBar has no bar style to read and goes to the
        // top.
        auto* bar = dynamic_cast<CControlBar*>(pChild);
        window->addToolBar(bar ? areaOf(bar->GetBarStyle()) : Qt::TopToolBarArea, toolBar);
    } else if (auto* statusBar = qobject_cast<QStatusBar*>(pChild->GetWidget())) {
        window->setStatusBar(statusBar);
    } else if (pChild->GetDlgCtrlID() == static_cast<int>(AFX_IDW_PANE_FIRST)) {
        // QMainWindow owns its central widget and deletes the one it replaces, so a second child
        // with this id would end the first one's widget.
        window->setCentralWidget(pChild->GetWidget());
    }
}

void CFrameWnd::BuildMenuBar(UINT nIDResource) {
    const OrlMenuResource* menu = AfxFindResource(&OrlModuleResources::menus, nIDResource);
    if (!menu)
        return;
    // menuBar() creates the bar on its first call, so a frame without a menu resource returns
    // above and never gets an empty one.
    QMenuBar* bar = static_cast<QMainWindow*>(GetWidget())->menuBar();
    for (const OrlMenuItem& item : menu->items) {
        if (item.nFlags & MF_POPUP)
            bar->addMenu(NewPopup(item, bar));
        else if (item.nFlags & MF_SEPARATOR)
            bar->addSeparator();
    }
}

// Calls BuildMenu, which calls back here for nested popups, so menus may be of any depth. The
// handlers hold the frame's bare pointer and are dropped with the popup, so the popup must not
// outlive the frame.
QMenu* CFrameWnd::NewPopup(const OrlMenuItem& item, QWidget* parent) {
    auto* popup = new QMenu(item.strText.ToQString(), parent);
    BuildMenu(popup, item.items);
    // While an item is highlighted its prompt shows in the status bar; then the ready text again.
    QObject::connect(popup, &QMenu::hovered, popup, [this](QAction* action) {
        CString prompt;
        // Actions without an id, such as those of submenus, read as 0; their prompt stays empty
        // and clears the pane.
        if (UINT id = action->data().toUInt())
            GetMessageString(id, prompt);
        SetMessageText(prompt);
    });
    QObject::connect(popup, &QMenu::aboutToHide, popup, [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
    // Checks are refreshed at each opening because a bar can be shown or hidden by other means
    // than its menu command.
    QObject::connect(popup, &QMenu::aboutToShow, popup, [this, popup] { UpdateBarChecks(popup); });
    return popup;
}

// The commands that show or hide a bar carry a check mark while their bar is visible.
void CFrameWnd::UpdateBarChecks(QMenu* menu) const {
    for (QAction* action : menu->actions()) {
        const UINT nID = action->data().toUInt();
        // Only ids in this range belong to bars; the other actions keep the state that BuildMenu
        // gave them.
        if (nID < ID_VIEW_TOOLBAR || nID > ID_VIEW_STATUS_BAR)
            continue;
        const CControlBar* bar = GetControlBar(nID);
        // With no bar under the id the command cannot carry a mark at all.
        action->setCheckable(bar != nullptr);
        action->setChecked(bar && (bar->GetStyle() & WS_VISIBLE));
    }
}

void CFrameWnd::BuildMenu(QMenu* menu, const std::vector<OrlMenuItem>& items) {
    for (const OrlMenuItem& item : items) {
        if (item.nFlags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.nFlags & MF_POPUP) {
            menu->addMenu(NewPopup(item, menu));
        } else {
            QAction* action = menu->addAction(item.strText.ToQString());
            // The id kept here is what the prompt handler and UpdateBarChecks read back from the
            // action.
            action->setData(item.nID);
            action->setEnabled(!(item.nFlags & MF_GRAYED));
            // The handler takes copies of the handle and id, as the item reference ends with this
            // pass of the loop. The zero high word in the message marks the command as coming from
            // a menu.
            HWND hWnd = m_hWnd;
            UINT nID = item.nID;
            // As a menu does, the command arrives once the menu has closed.
            QObject::connect(action, &QAction::triggered, action, [hWnd, nID] {
                ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
            });
        }
    }
}

// Returning -1 makes the creation fail, whether the base class or the client area is the cause.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The creation parameter is taken to be a CCreateContext or null; any other pointer passed to
    // CreateEx would be misread here.
    if (!OnCreateClient(lpCreateStruct, static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams)))
        return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

// Without a context or a view class there is nothing to create, which counts as success and leaves
// the client area empty.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// Needs a context with a view class, which OnCreateClient checks first. The id decides the
// placing: AdoptChild makes AFX_IDW_PANE_FIRST the central widget.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    // Reached with null when the class cannot create objects, or with an object that is not a
    // window; deleting null does nothing.
    if (!view) {
        delete object;
        return nullptr;
    }
    // A view that fails to create has deleted itself.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID,
                      pContext))
        return nullptr;
    return view;
}

// Frames must be allocated with new, and no pointer to one may be used once its window is
// destroyed.
void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    // The member changes before the notification, so a handler that asks the frame already finds
    // the new view active.
    CView* previous = std::exchange(m_pViewActive, pViewNew);
    if (bNotify && pViewNew && pViewNew != previous)
        pViewNew->OnActivateView(TRUE, pViewNew, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* /*pDoc*/, BOOL bMakeVisible) {
    CView* firstView = nullptr;
    if (!m_pViewActive) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            firstView = static_cast<CView*>(pane);
            // Set without notice: the view hears of its activation below, after it had its initial
            // update and the frame was shown.
            SetActiveView(firstView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        CWinApp* app = AfxGetApp();
        // The application's main window opens the way the program was started; other frames pass
        // -1, which ActivateFrame turns into SW_SHOW.
        ActivateFrame(app && app->m_pMainWnd == this ? app->m_nCmdShow : -1);
        if (firstView)
            firstView->OnActivateView(TRUE, firstView, firstView);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    GetWidget()->raise();
    GetWidget()->activateWindow();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle)
        return;
    CDocument* document = GetActiveDocument();
    // A document titled "Report" in a frame titled "Editor" gives "Report - Editor"; without an
    // active document the frame's title stands alone.
    SetWindowText(document ? document->GetTitle() + u" - " + m_strTitle : m_strTitle);
}

// Takes effect when a bar is docked, so call it before DockControlBar; bars docked earlier keep
// their areas.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

// A bar docks where both it and the frame allow.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT /*nDockBarID*/, LPCRECT /*lpRect*/) {
    auto* toolBar = qobject_cast<QToolBar*>(pBar->GetWidget());
    if (!toolBar)
        return;
    // A tool bar already in the window is moved rather than added twice.
    static_cast<QMainWindow*>(GetWidget())->addToolBar(areaOf(pBar->GetBarStyle()), toolBar);
    // A bar allowing top and left in a frame allowing top and bottom may be dragged to the top
    // only.
    toolBar->setAllowedAreas(OrlDockAreas(pBar->GetDockingStyle() & m_dwDockStyle));
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL /*bDelay*/) {
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Null both when no descendant has the id and when the one found is not a control bar.
CControlBar* CFrameWnd::GetControlBar(UINT nID) const {
    return dynamic_cast<CControlBar*>(GetDescendantWindow(static_cast<int>(nID)));
}

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/) {
    if (GetWidget())
        GetWidget()->updateGeometry();
}

void CFrameWnd::OnBarCheck(UINT nID) {
    if (CControlBar* bar = GetControlBar(nID))
        ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

CWnd* CFrameWnd::GetMessageBar() const {
    return GetDescendantWindow(static_cast<int>(AFX_IDW_STATUS_BAR));
}

// Without a status bar the text is dropped quietly, so callers need not check for one.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    if (auto* statusBar = dynamic_cast<CStatusBar*>(GetMessageBar()))
        statusBar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

// An id with no string gives empty text, except the idle message, which falls back to the built-in
// one.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage.Empty();
    if (!rMessage.LoadString(nID) && nID == AFX_IDS_IDLEMESSAGE)
        rMessage = kIdleMessage;
    // The prompt is what comes before a tooltip's "\n".
    if (int newline = rMessage.Find(u'\n'); newline >= 0)
        rMessage = rMessage.Left(newline);
}

// The active view, the frame and the application are asked in that order, and the first to handle
// the command ends the search.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Accelerators come after the base class's own translation, and only if LoadFrame found a
    // table.
    return m_hAccelTable && TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Closing the frame closes its document, which takes the frame with it.
void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    if (document && document->m_bAutoDelete) {
        document->OnCloseDocument();
        // The frame may already be deleted at this point, so no member may be touched after the
        // document has closed.
        return;
    }
    DestroyWindow();
}
