/*
 * Offers the list control's calls on a QTreeWidget, where rows are top-level items and subitems
 * are columns. Each method fetches the widget anew and returns a failure value, zero or an empty
 * string when it is missing or of another kind.
 */
#include <classlib/CListCtrl.h>

#include <QTreeWidget>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

QTreeWidget* listOf(const CWnd* wnd) {
    return qobject_cast<QTreeWidget*>(wnd->GetWidget());
}

} // namespace

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int /*nFormat*/, int nWidth) {
    QTreeWidget* list = listOf(this);
    if (!list || nCol < 0)
        return -1;
    QStringList headings;
    // A hidden header means that no column was inserted yet; the column the widget starts with is
    // then not counted.
    for (int i = 0; !list->isHeaderHidden() && i < list->columnCount(); ++i)
        headings << list->headerItem()->text(i);
    // A position past the end appends: with two columns, nCol 5 gives column 2. The returned index
    // may thus differ from the one asked for.
    int column = std::min(nCol, static_cast<int>(headings.size()));
    headings.insert(column, CString(lpszColumnHeading ? lpszColumnHeading : u"").ToQString());
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    list->setHeaderHidden(false);
    // A negative width leaves the widget's default.
    if (nWidth >= 0)
        list->setColumnWidth(column, nWidth);
    return column;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    QTreeWidget* list = listOf(this);
    if (!list || nItem < 0)
        return -1;
    // Rows past the end are appended too, so use the returned row for later SetItemText calls.
    int row = std::min(nItem, list->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, CString(lpszItem ? lpszItem : u"").ToQString());
    // The widget takes ownership of the item.
    list->insertTopLevelItem(row, item);
    return row;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    QTreeWidget* list = listOf(this);
    QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
    if (!item || nSubItem < 0)
        return FALSE;
    item->setText(nSubItem, CString(lpszText ? lpszText : u"").ToQString());
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    QTreeWidget* list = listOf(this);
    QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
    return item && nSubItem >= 0 ? CString(item->text(nSubItem)) : CString();
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* list = listOf(this);
    return list ? list->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* list = listOf(this);
    if (!list)
        return FALSE;
    list->clear();
    return TRUE;
}
