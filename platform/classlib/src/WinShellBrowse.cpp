/*
 * Lets the user pick a folder and hands it back as an item list, a malloc'ed block holding just
 * the path, which SHGetPathFromIDListW copies out and CoTaskMemFree releases.
 */
#include <classlib/WinShellBrowse.h>

#include "OrlFolderBrowser.h"
#include "OrlWindowRegistry.h"

#include <cstdlib>
#include <cstring>

// An item list here is the folder's path as a zero-terminated UTF-16 string.
struct ITEMIDLIST {
    WCHAR path[1];
};

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
    if (!lpbi)
        return nullptr;
    CString picked;
    // The lambda writes to a local by reference and picked is read straight after, so this relies
    // on the call returning only once the dialog is done.
    OrlWindowRegistry::SendToUiThread([&] { picked = OrlFolderBrowser(*lpbi).Run(); });
    if (picked.IsEmpty())
        return nullptr;
    size_t bytes = (static_cast<size_t>(picked.GetLength()) + 1) * sizeof(WCHAR);
    auto* pidl = static_cast<ITEMIDLIST*>(std::malloc(bytes));
    if (pidl)
        std::memcpy(pidl->path, picked.GetString(), bytes);
    return pidl;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
    if (!pidl || !pszPath)
        return FALSE;
    size_t length = std::char_traits<WCHAR>::length(pidl->path);
    // The terminator needs a place as well: with MAX_PATH at 260, a path of 259 characters fits
    // and one of 260 is refused.
    if (length >= static_cast<size_t>(MAX_PATH)) {
        pszPath[0] = 0;
        return FALSE;
    }
    std::memcpy(pszPath, pidl->path, (length + 1) * sizeof(WCHAR));
    return TRUE;
}

void CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}
