/*
 * Carries a file error as a portable cause, the system error code and the file name.
 * OsErrorToException reduces system codes to causes, and GetErrorMessage turns a cause into text
 * that names the file.
 */
#include <classlib/CFileException.h>

#include <classlib/Win32Api.h>

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

int CFileException::OsErrorToException(LONG lOsError) {
    // Several codes can share one cause: an existing file and a denied access both become
    // accessDenied. The original code stays available in m_lOsError for callers that need the
    // difference.
    switch (static_cast<DWORD>(lOsError)) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
        return hardIO;
    default:
        return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    // The cause is the index into this table, so the order must follow the enumerators from none
    // to endOfFile. A new cause needs its text at the same place.
    static const char16_t* const texts[] = {
        u"No error occurred.",
        u"An unknown error occurred while accessing %s.",
        u"%s was not found.",
        u"%s contains an incorrect path.",
        u"%s could not be opened because there are too many open files.",
        u"Access to %s was denied.",
        u"An incorrect file handle was associated with %s.",
        u"%s could not be removed because it is the current directory.",
        u"%s could not be created because the directory is full.",
        u"Seek failed on %s.",
        u"A hardware I/O error was reported while accessing %s.",
        u"A sharing violation occurred while accessing %s.",
        u"A locking violation occurred while accessing %s.",
        u"Disk full while accessing %s.",
        u"An attempt was made to access %s past its end.",
    };
    // A cause outside the table falls back to the generic text instead of reading past the array.
    const int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
    return CopyFileMessage(texts[cause], m_strFileName, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    // Thrown as a pointer to a heap object, so whoever catches it for good must call Delete on it.
    throw new CFileException(cause, lOsError, lpszFileName);
}
