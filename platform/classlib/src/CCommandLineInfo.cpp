/*
 * Takes the first non-empty parameter that is not a flag as the file to open.
 */
#include <classlib/CCommandLineInfo.h>

void CCommandLineInfo::ParseParam(LPCWSTR pszParam, BOOL bFlag, BOOL /*bLast*/) {
    if (bFlag || !m_strFileName.IsEmpty())
        return;
    m_strFileName = pszParam;
    m_nShellCommand = FileOpen;
}
