/*
 * Carries out Win32 file calls with POSIX ones, converting paths to UTF-8 and errno to a
 * last-error code. Creating, copying and deleting also reset the last error on success, while the
 * two path queries only return their answer.
 */
#include "OrlFailure.h"
#include "OrlWin32Text.h"

#include <base/DurableFile.h>
#include <base/FileDescriptor.h>
#include <base/RegularFile.h>
#include <classlib/Win32Api.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BOOL succeed() {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    // For mkdir, ENOENT means that a parent folder is missing, so it is passed on as ENOTDIR to
    // keep it apart from a missing file.
    if (::mkdir(orl::utf8Path(lpPathName).c_str(), 0777) != 0)
        return orl::failErrno(errno == ENOENT ? ENOTDIR : errno);
    return succeed();
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    const std::string target = orl::utf8Path(lpNewFileName);
    // Only a regular file is copied: a FIFO as the source would hold the caller for ever.
    struct stat info {};
    orl::FileDescriptor source(orl::RegularFile::OpenForReading(orl::utf8Path(lpExistingFileName), info));
    // ENODEV is reported as a refusal of access.
    if (source.get() < 0)
        return orl::failErrno(errno == ENODEV ? EACCES : errno);
    // Spares a pointless copy when the target is already there. A target that appears later is
    // caught by PutMode::Create, whose EEXIST gives the same error below.
    if (bFailIfExists && ::access(target.c_str(), F_OK) == 0) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    orl::DurableFile copy;
    // The steps stop at the first failure, so errno below belongs to the step that failed. The
    // copy takes the source's permission bits.
    if (!copy.Open(target, info.st_mode & 07777) || !copy.WriteAllOf(source.get()) ||
        !copy.PutInPlace(bFailIfExists ? orl::PutMode::Create : orl::PutMode::Replace)) {
        if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        return orl::failErrno(errno == ENOENT ? ENOTDIR : errno);
    }
    return succeed();
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
    if (::unlink(orl::utf8Path(lpFileName).c_str()) != 0)
        return orl::failErrno(errno);
    return succeed();
}

BOOL PathFileExistsW(LPCWSTR pszPath) {
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    return pszPath && ::stat(orl::utf8Path(pszPath).c_str(), &info) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryW(LPCWSTR pszPath) {
    struct stat info {};
    if (!pszPath || ::stat(orl::utf8Path(pszPath).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FALSE;
    // Success is the attribute's value and not TRUE, so callers must test for non-zero.
    return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}
