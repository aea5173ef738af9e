/*
 * Creates the list view and the tree view through CreateObject in a real host window, then checks
 * class name, base class, client edge and an empty control.
 */
#include "ViewFixtures.h"

#include <viewlib/COrlListView.h>
#include <viewlib/COrlTreeView.h>

#include <gtest/gtest.h>

namespace {

template <class View> View* CreatedInWindow(CWnd* parent) {
    // CreateObject yields a base pointer, so the cast holds just for a View whose own runtime
    // class makes it. The host window owns the result, which the tests do not delete.
    auto* view = static_cast<View*>(View::CreateObject());
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), parent, 1);
    return view;
}

TEST(ListAndTreeViews, ShowEmptyBorderedControls) {
    ViewFixtures::HostWindow host;
    auto* list = CreatedInWindow<COrlListView>(host.get());
    ASSERT_NE(list->GetSafeHwnd(), nullptr);
    EXPECT_STREQ(list->GetRuntimeClass()->m_lpszClassName, "COrlListView");
    EXPECT_TRUE(list->IsKindOf(RUNTIME_CLASS(CListView)));
    EXPECT_TRUE(list->GetExStyle() & WS_EX_CLIENTEDGE); // a view's border is its client edge
    EXPECT_EQ(list->GetListCtrl().GetItemCount(), 0);

    auto* tree = CreatedInWindow<COrlTreeView>(host.get());
    ASSERT_NE(tree->GetSafeHwnd(), nullptr);
    EXPECT_STREQ(tree->GetRuntimeClass()->m_lpszClassName, "COrlTreeView");
    EXPECT_TRUE(tree->IsKindOf(RUNTIME_CLASS(CTreeView)));
    EXPECT_TRUE(tree->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(tree->GetTreeCtrl().GetCount(), 0u);
}

} // namespace
