/*
 * Ties a window to a document and routes painting, commands and pane switching. Creation links the
 * view to the document named in the create context, and the destructor unlinks it. Updates
 * invalidate the window, and the paint that follows runs OnPrepareDC and then OnDraw.
 */
#include <classlib/CView.h>

#include <classlib/CDocument.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CPaintDC.h>
#include <classlib/CSplitterWnd.h>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPaneCmd)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() {
    // With no sender and no hint this is a full refresh.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* /*pDeactiveView*/) {
    if (bActivate && pActivateView == this)
        SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers win; the document sees what they leave.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// A border becomes the sunken client edge that views have.
BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return CWnd::PreCreateWindow(cs);
}

void CView::PostNcDestroy() {
    // DestroyWindow and a refused PreCreateWindow both end here, so the view must come from new
    // and not be touched afterwards.
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The create parameter is cast unchecked: pass a CCreateContext or null.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // Done while the widget is still attached, because GetParentFrame climbs its parents.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    OnInitialUpdate();
    return 0;
}

// F6 and Shift+F6: the next or the previous pane of the splitter that holds the view.
void CView::OnNextPaneCmd(UINT nID) {
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent()))
        splitter->ActivateNext(nID == ID_PREV_PANE);
}
