/*
 * Describes archive failures: a cause code and the archive's name go in, and GetErrorMessage
 * builds the text from them.
 */
#include <classlib/CArchiveException.h>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    // Indexed by cause, so the order must match the cause values from none to badSchema.
    static const char16_t* const texts[] = {
        u"No error occurred.",
        u"An unknown error occurred while accessing %s.",
        u"An attempt was made to write to %s while it was being read.",
        u"An unexpected end of file occurred while reading %s.",
        u"An attempt was made to read from %s while it was being written.",
        u"%s has an invalid format.",
        u"%s contained an unexpected object.",
        u"%s contains an incorrect schema.",
    };
    // A cause outside the table is reported as genericException, which keeps the index in range.
    const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
    return CopyFileMessage(texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// Thrown as a pointer to a heap object; whoever catches it for good calls Delete, as the CArchive
// destructor does.
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}
