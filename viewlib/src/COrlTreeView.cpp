/*
 * Makes a tree view creatable at run time; its message map is empty.
 */
#include <viewlib/COrlTreeView.h>

IMPLEMENT_DYNCREATE(COrlTreeView, CTreeView)

BEGIN_MESSAGE_MAP(COrlTreeView, CTreeView)
END_MESSAGE_MAP()

COrlTreeView::COrlTreeView() = default;

COrlTreeView::~COrlTreeView() = default;

void COrlTreeView::OnDraw(CDC*) {}
