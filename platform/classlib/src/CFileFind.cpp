/*
 * Searches one folder for names that match a wildcard pattern, following Windows matching rules on
 * a POSIX file system. FindFile reads the whole folder at once into a sorted list, and
 * FindNextFile steps through that list. The accessors describe the current entry, so FindNextFile
 * must be called once before the first of them gives a result. Starting a new search or calling
 * Close discards the old list.
 */
#include <classlib/CFileFind.h>

#include <classlib/Win32Api.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Only "*" and "?" are wildcards, as in Windows's search: brackets and backslashes, which fnmatch
// would take as a set and an escape, stand for themselves.
std::string fnmatchPattern(const std::string& request) {
    std::string pattern;
    for (char c : request) {
        // A backslash makes the next character literal, so "a[1].txt" becomes "a\[1\].txt".
        if (c == '[' || c == ']' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Windows's legacy rule: "name.*" also matches "name" without an extension, so "*.*" is "*".
bool matches(const std::string& request, const std::string& name) {
    const std::string pattern = fnmatchPattern(request);
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
        return true;
    // If the full pattern fails, a trailing ".*" is cut off and the rest tried: "readme.*" becomes
    // "readme", which matches a file without an extension.
    return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
           ::fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// Closes the directory on every way out of the search.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
    Close();
    CString request = pstrName ? CString(pstrName) : CString(u"*.*");
    while (!request.IsEmpty() && request[request.GetLength() - 1] == u' ')
        request = request.Left(request.GetLength() - 1);
    const int slash = request.ReverseFind(u'/');
    m_root = slash < 0 ? CString() : request.Left(slash == 0 ? 1 : slash);
    const std::string pattern = request.Mid(slash + 1).ToUtf8();
    const std::string folder = slash < 0 ? std::string(".") : m_root.ToUtf8();

    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        // A missing folder is reported as a bad path, distinct from a folder in which nothing
        // matches.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : OrlErrorFromErrno(errno));
        return FALSE;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!matches(pattern, name))
            continue;
        struct stat info {};
        // stat follows links, so a link to a folder counts as a directory. An entry that cannot be
        // examined is still listed, as a non-directory.
        const bool known = ::stat((folder + "/" + name).c_str(), &info) == 0;
        m_found.push_back({CString::FromUtf8(name), known && S_ISDIR(info.st_mode)});
    }
    // readdir promises no order; sorting makes results repeatable.
    std::sort(m_found.begin(), m_found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    if (m_found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_current + 1 >= static_cast<int>(m_found.size()))
        return FALSE;
    ++m_current;
    // The result tells whether more entries follow, not whether the current one is valid. With two
    // matches the first call returns TRUE and the second FALSE, yet the second entry is current
    // and must still be processed.
    return m_current + 1 < static_cast<int>(m_found.size());
}

void CFileFind::Close() {
    m_found.clear();
    m_current = -1;
    m_root.Empty();
}

const CFileFind::Found* CFileFind::Current() const {
    return m_current >= 0 && m_current < static_cast<int>(m_found.size())
               ? &m_found[static_cast<size_t>(m_current)]
               : nullptr;
}

CString CFileFind::GetFileName() const {
    return Current() ? Current()->name : CString();
}

CString CFileFind::GetFilePath() const {
    if (!Current())
        return {};
    if (m_root.IsEmpty())
        return Current()->name;
    // A root of "/" already ends in the separator, so none is added.
    return m_root == CString(u"/") ? m_root + Current()->name : m_root + u"/" + Current()->name;
}

BOOL CFileFind::IsDirectory() const {
    return Current() && Current()->directory;
}

BOOL CFileFind::IsDots() const {
    return Current() && Current()->directory && (Current()->name == u"." || Current()->name == u"..");
}
