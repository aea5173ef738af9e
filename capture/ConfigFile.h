// The capture program's configuration file, an ini file beside the program.
#pragma once

#include <classlib/CString.h>

class CConfigFile {
public:
    explicit CConfigFile(const CString& path);

    // The value, or the empty string when the key or the file is missing.
    CString ReadString(LPCWSTR section, LPCWSTR key) const;
    // 0 on success, else the system's error code.
    int WriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value) const;

private:
    CString m_strFile;
};
