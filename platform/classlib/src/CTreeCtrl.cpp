/*
 * Keeps a tree control's items in a QTreeWidget and hands out each item's address as its
 * HTREEITEM. Calls start at treeOf, which gives null when no tree widget is attached, and handles
 * coming back in go through itemOf. Without a tree widget, calls return null, empty, zero or
 * FALSE.
 */
#include <classlib/CTreeCtrl.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

QTreeWidget* treeOf(const CWnd* wnd) {
    return qobject_cast<QTreeWidget*>(wnd->GetWidget());
}

// The item behind a handle, found in the tree itself so that a stale handle is never followed.
QTreeWidgetItem* itemOf(QTreeWidget* tree, HTREEITEM hItem) {
    // Walks the whole tree, so the cost of a lookup grows with the item count.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (reinterpret_cast<HTREEITEM>(*it) == hItem)
            return *it;
    }
    return nullptr;
}

} // namespace

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM /*hInsertAfter*/) {
    QTreeWidget* tree = treeOf(this);
    if (!tree)
        return nullptr;
    // TVI_ROOT and null both mean top level; an unknown parent handle inserts nothing and returns
    // null. New items go last among their siblings.
    QTreeWidgetItem* parent = hParent == TVI_ROOT || !hParent ? nullptr : itemOf(tree, hParent);
    if (hParent && hParent != TVI_ROOT && !parent)
        return nullptr;
    auto* item = new QTreeWidgetItem(QStringList(CString(lpszItem ? lpszItem : u"").ToQString()));
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return reinterpret_cast<HTREEITEM>(item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    QTreeWidget* tree = treeOf(this);
    QTreeWidgetItem* item = tree ? itemOf(tree, hItem) : nullptr;
    return item ? CString(item->text(0)) : CString();
}

UINT CTreeCtrl::GetCount() const {
    QTreeWidget* tree = treeOf(this);
    UINT count = 0;
    if (tree) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++count;
    }
    return count;
}

BOOL CTreeCtrl::DeleteAllItems() {
    QTreeWidget* tree = treeOf(this);
    if (!tree)
        return FALSE;
    tree->clear();
    return TRUE;
}
