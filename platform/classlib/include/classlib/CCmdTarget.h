// Base of every class that receives commands and window messages through a message map.
#pragma once

#include <classlib/AFX_MSGMAP.h>
#include <classlib/CObject.h>

// What OnCmdMsg reports instead of calling, when the caller only asks who would handle a command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    OrlMessageThunk pmf;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Runs the handler of command nID for notification nCode (CN_COMMAND) from this class's map or a
    // base's; TRUE when one was found.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Runs the handler of a window message from this class's map or a base's; TRUE when one was
    // found, with its result in *pResult. Commands go through OnCmdMsg instead.
    BOOL DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMsg, UINT nCode, UINT nID) const;
};
