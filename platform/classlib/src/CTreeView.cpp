/*
 * Sets up a view whose window is a bordered, visible SysTreeView32 child.
 */
#include <classlib/CTreeView.h>

IMPLEMENT_DYNAMIC(CTreeView, CCtrlView)

BEGIN_MESSAGE_MAP(CTreeView, CCtrlView)
END_MESSAGE_MAP()

CTreeView::CTreeView() : CCtrlView(u"SysTreeView32", WS_CHILD | WS_VISIBLE | WS_BORDER, m_control) {}

CTreeView::~CTreeView() = default;
