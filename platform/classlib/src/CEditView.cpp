#include <classlib/CEditView.h>

IMPLEMENT_DYNAMIC(CEditView, CCtrlView)

BEGIN_MESSAGE_MAP(CEditView, CCtrlView)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEditView::CEditView()
    : CCtrlView(u"EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                             ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL) {}

CEditView::~CEditView() = default;

int CEditView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CCtrlView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_edit.AttachAlias(this);
    return 0;
}

void CEditView::OnDestroy() {
    m_edit.AttachAlias(nullptr);
    CCtrlView::OnDestroy();
}
