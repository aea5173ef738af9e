/*
 * Presents a multi-line edit control as a view, scrolling both ways and keeping its selection
 * visible without focus.
 */
#include <classlib/CEditView.h>

IMPLEMENT_DYNAMIC(CEditView, CCtrlView)

BEGIN_MESSAGE_MAP(CEditView, CCtrlView)
END_MESSAGE_MAP()

CEditView::CEditView()
    : CCtrlView(u"EDIT",
                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                    ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL,
                m_edit) {}

CEditView::~CEditView() = default;
