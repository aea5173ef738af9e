#include "FolderPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

void CreateOneFolder(const CString& path) {
    std::error_code ignored;
    std::filesystem::create_directory(path.ToUtf8(), ignored);
}

CString DocumentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
        return CString::FromUtf8(documents);
    const char* home = std::getenv("HOME");
    return CString::FromUtf8(home ? home : "") + u"/Documents";
}

} // namespace

int CreateFolderPath(const CString& path) {
    for (int slash = path.Find(u'/', 1); slash > 0; slash = path.Find(u'/', slash + 1))
        CreateOneFolder(path.Left(slash));
    CreateOneFolder(path);
    return 1;
}

CString GetDefaultScanFolder() {
    return DocumentsFolder() + u"/My Pictures/scan";
}
