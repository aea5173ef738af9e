/*
 * Reads and writes single values of one ini file through the Windows profile functions.
 */
#include "ConfigFile.h"

#include <classlib/Win32Api.h>

CConfigFile::CConfigFile(const CString& path) : m_strFile(path) {}

CString CConfigFile::ReadString(LPCWSTR section, LPCWSTR key) const {
    // A value longer than MAX_PATH - 1 characters is cut to that length.
    WCHAR buffer[MAX_PATH] = {};
    GetPrivateProfileStringW(section, key, u"", buffer, MAX_PATH, m_strFile);
    return CString(buffer);
}

int CConfigFile::WriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value) const {
    if (WritePrivateProfileStringW(section, key, value, m_strFile))
        return 0;
    return static_cast<int>(GetLastError());
}
