/*
 * Routes commands and window messages to handlers found in a class's message maps. Both entry
 * points use FindEntry, then call the entry's pfn with an OrlMessageCall.
 */
#include <classlib/CCmdTarget.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// The root of every chain: no base map, no entries.
const AFX_MSGMAP_ENTRY* const CCmdTarget::_messageEntries = nullptr;
const AFX_MSGMAP CCmdTarget::messageMap = {&CCmdTarget::_GetBaseMessageMap, nullptr};

const AFX_MSGMAP* CCmdTarget::_GetBaseMessageMap() {
    return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return &CCmdTarget::messageMap;
}

// Walks from the object's own class towards the root, so a derived class's entry hides a base
// entry for the same message.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT nMsg, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, nMsg, nCode, nID))
            return entry;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!entry)
        return FALSE;
    // With pHandlerInfo given this is only a query: it reports the handler and does not run it.
    if (pHandlerInfo) {
        *pHandlerInfo = {this, entry->pfn};
        return TRUE;
    }
    OrlMessageCall call{WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 0, pExtra};
    entry->pfn(this, call);
    return TRUE;
}

BOOL CCmdTarget::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Commands need an id and a code to match, so they are left to OnCmdMsg.
    if (message == WM_COMMAND)
        return FALSE;
    const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    OrlMessageCall call{message, wParam, lParam, nullptr};
    LRESULT result = entry->pfn(this, call);
    if (pResult)
        *pResult = result;
    return TRUE;
}
