// A tree-view control: items of text under a root.
#pragma once

#include <classlib/CWnd.h>

struct OrlTreeItem;
using HTREEITEM = OrlTreeItem*;

inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    CTreeCtrl() = default;

    // The new item, or null; hInsertAfter only TVI_LAST.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    CString GetItemText(HTREEITEM hItem) const;
    UINT GetCount() const;
    BOOL DeleteAllItems();
};
