// Base of the library's exceptions. They are thrown as pointers to heap objects (`throw new ...`)
// and the catcher releases them with Delete(); an exception made with bAutoDelete FALSE (a static
// or stack object) survives Delete.
#pragma once

#include <classlib/CObject.h>

class CString;

using PUINT = UINT*;

class CException : public CObject {
    DECLARE_DYNAMIC(CException)

public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    // The message cut to nMaxError units with its terminating zero; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    void Delete();

    BOOL m_bAutoDelete;

protected:
    // Copies text as GetErrorMessage returns it.
    static BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext);
    // The same for a pattern with one %s that names the file.
    static BOOL CopyFileMessage(LPCWSTR pattern, const CString& fileName, LPTSTR lpszError, UINT nMaxError,
                                PUINT pnHelpContext);
};
