/*
 * Throws a newly allocated exception carrying the failure code and words it as a message with
 * eight hex digits.
 */
#include <classlib/COleException.h>

#include <classlib/CString.h>

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    CString text;
    text.Format(u"The control's call failed (0x%08X).", static_cast<unsigned>(m_sc));
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowOleException(SCODE sc) {
    throw new COleException(sc);
}
