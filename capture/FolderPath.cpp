/*
 * Names the program's folders and creates them through the Win32-style calls of the class library;
 * paths use forward slashes throughout.
 */
#include "FolderPath.h"

#include <classlib/Win32Api.h>

#include <unistd.h>

int CreateFolderPath(const CString& path) {
    // Searching from index 1 skips a leading slash: "/a/b" creates "/a" here and "/a/b" after the
    // loop.
    for (int slash = path.Find(u'/', 1); slash > 0; slash = path.Find(u'/', slash + 1))
        CreateDirectoryW(path.Left(slash), nullptr);
    CreateDirectoryW(path, nullptr);
    return 1;
}

CString GetDefaultScanFolder() {
    WCHAR documents[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE);
    return CString(documents) + u"/My Pictures/scan";
}

CString GetUserIniFolder() {
    WCHAR config[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, config, CSIDL_APPDATA, FALSE);
    return CString(config) + u"/Tolvane";
}

BOOL IsWritableFolder(const CString& path) {
    return ::access(path.ToUtf8().c_str(), W_OK) == 0 ? TRUE : FALSE;
}
