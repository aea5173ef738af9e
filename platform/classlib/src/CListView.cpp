#include <classlib/CListView.h>

IMPLEMENT_DYNAMIC(CListView, CCtrlView)

BEGIN_MESSAGE_MAP(CListView, CCtrlView)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CListView::CListView() : CCtrlView(u"SysListView32", WS_CHILD | WS_VISIBLE | WS_BORDER) {}

CListView::~CListView() = default;

int CListView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CCtrlView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_control.AttachAlias(this);
    return 0;
}

void CListView::OnDestroy() {
    m_control.AttachAlias(nullptr);
    CCtrlView::OnDestroy();
}
