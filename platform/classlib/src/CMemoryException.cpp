/*
 * Raises out-of-memory errors with one static exception object, so throwing needs no heap; it must
 * not be deleted.
 */
#include <classlib/CMemoryException.h>

#include <classlib/CString.h>

IMPLEMENT_DYNAMIC(CMemoryException, CException)

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(CString(u"Out of memory."), lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() {
    static CMemoryException preallocated(FALSE);
    throw &preallocated;
}
