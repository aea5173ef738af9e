#include "OrlFailure.h"
#include "OrlProfileFile.h"
#include "OrlWin32Text.h"
#include "OrlXdg.h"

#include <base/DurableFile.h>
#include <classlib/Win32Api.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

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

// An existing file keeps its permissions; a new one gets the usual 0666 less the umask.
bool openReplacement(orl::DurableFile& file, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return file.Open(path) && file.SetMode(info.st_mode & 07777);
    return file.Open(path);
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    std::lock_guard lock(profileMutex());
    errno = 0;
    if (!lpAppName || !lpKeyName)
        return orl::fail(ERROR_INVALID_PARAMETER, orl::copyTruncated(u"", lpReturnedString, nSize));
    auto profile = OrlProfileFile::Load(profilePath(lpFileName));
    std::optional<std::u16string> value;
    if (profile)
        value = profile->Value(lpAppName, lpKeyName);
    SetLastError(value ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return orl::copyTruncated(value ? *value : defaultValue(lpDefault), lpReturnedString, nSize);
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
    if (!lpAppName || !lpFileName)
        return orl::failErrno(EINVAL);
    std::lock_guard lock(profileMutex());
    const std::string path = profilePath(lpFileName);
    errno = 0;
    auto profile = OrlProfileFile::Load(path);
    if (!profile) {
        if (errno != ENOENT)
            return orl::failErrno(errno);
        profile = OrlProfileFile();
    }
    bool changed = !lpKeyName  ? profile->RemoveSection(lpAppName)
                   : !lpString ? profile->RemoveKey(lpAppName, lpKeyName)
                               : profile->SetValue(lpAppName, lpKeyName, lpString);
    if (!changed)
        return TRUE;
    orl::DurableFile file;
    if (!openReplacement(file, path) || !file.Write(profile->ToUtf8()) || !file.PutInPlace(orl::PutMode::Replace))
        return orl::failErrno(errno == ENOENT ? ENOTDIR : errno); // a missing folder, as Win32 names it
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
