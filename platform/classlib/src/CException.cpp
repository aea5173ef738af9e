/*
 * Provides the base exception's message and deletion behaviour, plus helpers that format and copy
 * text into caller buffers.
 */
#include <classlib/CException.h>

#include <classlib/CString.h>

#include "OrlWin32Text.h"

IMPLEMENT_DYNAMIC(CException, CObject)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    // The base has no text, so it leaves an empty string and reports failure.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        lpszError[0] = 0;
    return FALSE;
}

void CException::Delete() {
    // Objects without the auto-delete flag stay with their owner, so handlers can call Delete on
    // either kind.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    orl::copyTruncated(text.Str(), lpszError, nMaxError);
    return TRUE;
}

BOOL CException::CopyFileMessage(LPCWSTR pattern, const CString& fileName, LPTSTR lpszError, UINT nMaxError,
                                 PUINT pnHelpContext) {
    CString text;
    text.Format(pattern, fileName.IsEmpty() ? CString(u"an unnamed file") : fileName);
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}
