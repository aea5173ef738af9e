// What the command line asks of the application: a new document, or the document named by the first
// argument that is not a switch. Switches begin with "-".
#pragma once

#include <classlib/CObject.h>
#include <classlib/CString.h>

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FileNothing = -1 };

    CCommandLineInfo() = default;

    // One argument; bFlag when it was a switch (without its "-"), bLast for the final argument.
    virtual void ParseParam(LPCWSTR pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
};
