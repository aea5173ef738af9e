/*
 * Maps two CSIDL values to XDG directories and returns the path in the caller's UTF-16 buffer. Any
 * other value yields an empty folder, which the caller sees as an invalid parameter.
 */
#include "OrlWin32Text.h"
#include "OrlXdg.h"

#include <classlib/Win32Api.h>

#include <filesystem>
#include <system_error>

namespace {

std::string folderFor(int csidl) {
    switch (csidl) {
    case CSIDL_PERSONAL:
        return orl::xdgUserDir("DOCUMENTS", "Documents");
    case CSIDL_APPDATA:
        return orl::xdgConfigHome();
    default:
        return {};
    }
}

} // namespace

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR pszPath, int csidl, BOOL fCreate) {
    std::string folder = folderFor(csidl);
    if (folder.empty() || !pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (fCreate) {
        std::error_code error;
        // The error_code overload keeps a failed creation from throwing; the path is returned all
        // the same.
        std::filesystem::create_directories(folder, error);
    }
    std::u16string text = orl::utf16FromUtf8(folder);
    // A text of MAX_PATH units is refused too, since the terminating zero needs the last one.
    if (text.size() >= static_cast<size_t>(MAX_PATH)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    orl::copyTruncated(text, pszPath, MAX_PATH);
    return TRUE;
}
