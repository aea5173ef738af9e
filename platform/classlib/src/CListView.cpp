/*
 * Makes a view whose content is a SysListView32 control, tied to m_control.
 */
#include <classlib/CListView.h>

IMPLEMENT_DYNAMIC(CListView, CCtrlView)

BEGIN_MESSAGE_MAP(CListView, CCtrlView)
END_MESSAGE_MAP()

CListView::CListView() : CCtrlView(u"SysListView32", WS_CHILD | WS_VISIBLE | WS_BORDER, m_control) {}

CListView::~CListView() = default;
