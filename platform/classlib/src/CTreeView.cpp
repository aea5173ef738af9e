#include <classlib/CTreeView.h>

IMPLEMENT_DYNAMIC(CTreeView, CCtrlView)

BEGIN_MESSAGE_MAP(CTreeView, CCtrlView)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTreeView::CTreeView() : CCtrlView(u"SysTreeView32", WS_CHILD | WS_VISIBLE | WS_BORDER) {}

CTreeView::~CTreeView() = default;

int CTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CCtrlView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_control.AttachAlias(this);
    return 0;
}

void CTreeView::OnDestroy() {
    m_control.AttachAlias(nullptr);
    CCtrlView::OnDestroy();
}
