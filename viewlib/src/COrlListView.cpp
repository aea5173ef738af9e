/*
 * Makes a list view creatable at run time; it handles no messages itself.
 */
#include <viewlib/COrlListView.h>

IMPLEMENT_DYNCREATE(COrlListView, CListView)

BEGIN_MESSAGE_MAP(COrlListView, CListView)
END_MESSAGE_MAP()

COrlListView::COrlListView() = default;

COrlListView::~COrlListView() = default;

void COrlListView::OnDraw(CDC*) {}
