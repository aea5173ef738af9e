// Searches a folder with a Windows-style pattern ("*" and "?" the only wildcards, "*.*" for every
// name, trailing blanks ignored, letter case ignored). The folder is read once, when the search starts.
#pragma once

#include <classlib/CObject.h>
#include <classlib/CString.h>

#include <vector>

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)

public:
    CFileFind() = default;

    // FALSE when nothing matches (GetLastError tells why). Call FindNextFile to reach the first.
    BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next match; FALSE when the match it moved to is the last one (or there is none).
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetRoot() const { return m_root; }
    BOOL IsDirectory() const;
    BOOL IsDots() const;

private:
    struct Found {
        CString name;
        bool directory;
    };
    const Found* Current() const;

    CString m_root;
    std::vector<Found> m_found;
    int m_current = -1;
};
