/*
 * Finds the first entry of one message map that fits message, code and id range; base maps are the
 * caller's job.
 */
#include <classlib/AFX_MSGMAP.h>

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                            UINT nID) {
    // An entry with a null pfn ends the table.
    for (; lpEntry && lpEntry->pfn; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID &&
            nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}
