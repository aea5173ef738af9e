#include "OrlFailure.h"
#include "OrlProfileFile.h"
#include "OrlProfileNotice.h"
#include "OrlWin32Text.h"
#include "OrlXdg.h"

#include <base/DurableFile.h>
#include <classlib/Win32Api.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace {

// Read-modify-write of one file by two threads must not lose either change.
std::mutex& profileMutex() {
    static std::mutex mutex;
    return mutex;
}

// A bare file name lives in the user's configuration folder, as Windows keeps bare names in its
// own folder. An existing symbolic link is followed so that the rename replaces its target.
std::string profilePath(LPCWSTR fileName) {
    std::string path = orl::utf8Path(fileName);
    if (path.find('/') == std::string::npos)
        path = orl::xdgConfigHome() + "/" + path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::u16string defaultValue(LPCWSTR lpDefault) {
    std::u16string value = lpDefault ? std::u16string(lpDefault) : std::u16string();
    while (!value.empty() && value.back() == u' ')
        value.pop_back();
    return value;
}

DWORD readValue(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString, DWORD nSize,
                LPCWSTR lpFileName) {
    auto profile = OrlProfileFile::Load(profilePath(lpFileName));
    std::optional<std::u16string> value;
    if (profile)
        value = profile->Value(lpAppName, lpKeyName);
    SetLastError(value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return orl::copyTruncated(value ? *value : defaultValue(lpDefault), lpReturnedString, nSize);
}

// A file that exists but cannot be read is never replaced: the save would lose what it holds.
BOOL writeValue(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
    const std::string path = profilePath(lpFileName);
    auto profile = OrlProfileFile::Load(path);
    if (!profile) {
        if (errno != ENOENT) {
            const int error = errno;
            orl::tellProfileLeftUnread(path);
            return orl::failErrno(error);
        }
        profile = OrlProfileFile();
    }
    bool changed = !lpKeyName  ? profile->RemoveSection(lpAppName)
                   : !lpString ? profile->RemoveKey(lpAppName, lpKeyName)
                               : profile->SetValue(lpAppName, lpKeyName, lpString);
    if (!changed)
        return TRUE;
    if (!orl::DurableFile::Rewrite(path, profile->ToUtf8()))
        return orl::failErrno(errno == ENOENT ? ENOTDIR : errno); // a missing folder, as Win32 names it
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

// No exception leaves a Win32 call: a failure is its return value and GetLastError.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    if (!lpAppName || !lpKeyName)
        return orl::fail(ERROR_INVALID_PARAMETER, orl::copyTruncated(u"", lpReturnedString, nSize));
    try {
        std::lock_guard lock(profileMutex());
        return readValue(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
    } catch (const std::exception&) {
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, orl::copyTruncated(u"", lpReturnedString, nSize));
    }
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
    if (!lpAppName || !lpFileName)
        return orl::failErrno(EINVAL);
    try {
        std::lock_guard lock(profileMutex());
        return writeValue(lpAppName, lpKeyName, lpString, lpFileName);
    } catch (const std::exception&) {
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
}
