// Views that are controls: the edit view's text and font, the list and tree views' controls with
// their border, all created by run-time class as a host would.
#include <classlib/CEditView.h>
#include <classlib/CListView.h>
#include <classlib/CTreeView.h>

#include "QtTestApplication.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

class CTextPane : public CEditView {
    // Gives the class the run-time class object through which Make creates the view.
    DECLARE_DYNCREATE(CTextPane)
};
IMPLEMENT_DYNCREATE(CTextPane, CEditView)

class CListPane : public CListView {
    DECLARE_DYNCREATE(CListPane)
};
IMPLEMENT_DYNCREATE(CListPane, CListView)

class CTreePane : public CTreeView {
    DECLARE_DYNCREATE(CTreePane)
};
IMPLEMENT_DYNCREATE(CTreePane, CTreeView)

class ControlViews : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200),
                                    nullptr, 0));
    }
    // The cast is unchecked, so `View` has to be the class that `viewClass` describes. Creation is
    // checked with EXPECT because ASSERT can't be used in a function that returns a value.
    template <class View> View* Make(CRuntimeClass* viewClass) {
        auto* view = static_cast<View*>(viewClass->CreateObject());
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 7));
        return view;
    }
    CWnd m_host;
};

TEST_F(ControlViews, EditViewIsAMultiLineEditWhoseTextAndFontTheHostSets) {
    auto* view = Make<CTextPane>(RUNTIME_CLASS(CTextPane));
    auto* edit = qobject_cast<QPlainTextEdit*>(view->GetWidget());
    ASSERT_NE(edit, nullptr);
    view->GetEditCtrl().SetWindowText(u"第一行\nsecond");
    // The line break stays a single "\n" in both directions; no carriage return is added.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("第一行\nsecond"));
    CString text;
    view->GetEditCtrl().GetWindowText(text);
    EXPECT_EQ(text, u"第一行\nsecond");

    CFont font;
    // The size is in tenths of a point, so 120 is 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, u"DejaVu Sans"));
    view->GetEditCtrl().SetFont(&font);
    EXPECT_EQ(edit->font().family(), QStringLiteral("DejaVu Sans"));
    // A null font takes the edit back to the application's default, which is what a plain QFont()
    // describes.
    view->GetEditCtrl().SetFont(nullptr);
    EXPECT_EQ(edit->font(), QFont());
    // The edit control is the view's own window, not a child inside it, so the two handles must be
    // equal.
    EXPECT_EQ(view->GetEditCtrl().m_hWnd, view->m_hWnd);
}

TEST_F(ControlViews, ListAndTreeViewsHoldEmptyBorderedControlsThatTheHostFills) {
    auto* list = Make<CListPane>(RUNTIME_CLASS(CListPane));
    auto* tree = Make<CTreePane>(RUNTIME_CLASS(CTreePane));
    for (CWnd* view : {static_cast<CWnd*>(list), static_cast<CWnd*>(tree)}) {
        // The list view also rests on a QTreeWidget, so one loop can check both.
        auto* control = qobject_cast<QTreeWidget*>(view->GetWidget());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->topLevelItemCount(), 0);
        EXPECT_NE(control->frameShape(), QFrame::NoFrame);
    }
    CListCtrl& rows = list->GetListCtrl();
    EXPECT_EQ(rows.InsertColumn(0, u"名称", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(rows.InsertItem(0, u"00001.tif"), 0);
    // Index 5 lies past the end of a one-row list, so the row is appended and the index it really
    // got, 1, is returned.
    EXPECT_EQ(rows.InsertItem(5, u"00002.jpg"), 1);
    EXPECT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(1, 0), u"00002.jpg");

    CTreeCtrl& items = tree->GetTreeCtrl();
    HTREEITEM root = items.InsertItem(u"scan");
    HTREEITEM child = items.InsertItem(u"00001.tif", root);
    // Nested items count too: the root and its child make two.
    EXPECT_EQ(items.GetCount(), 2u);
    EXPECT_EQ(items.GetItemText(child), u"00001.tif");
    EXPECT_TRUE(items.DeleteAllItems());
    // `child` is now a stale handle. It has to be recognised as such and not followed: its text is
    // empty, and as a parent it makes the insertion below fail with null.
    EXPECT_EQ(items.GetItemText(child), u"");
    EXPECT_EQ(items.InsertItem(u"orphan", child), nullptr);
}
