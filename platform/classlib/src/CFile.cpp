/*
 * Implements file access on POSIX descriptors behind the Win32-style interface. Open translates
 * the flags, opens the descriptor, rejects directories, takes a lock that stands for the sharing
 * mode, and only then truncates. Open reports failure through its return value and an optional
 * exception object, while the constructor and the other operations throw. Close reports a failed
 * close, whereas Abort, which the destructor uses, ignores it.
 */
#include <classlib/CFile.h>

#include <classlib/Win32Api.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

int accessFlags(UINT nOpenFlags) {
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return O_WRONLY;
    case CFile::modeReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

int creationFlags(UINT nOpenFlags) {
    if (!(nOpenFlags & CFile::modeCreate))
        return 0;
    // The no-truncate flag matters only together with modeCreate; without modeCreate a missing
    // file is an error and an existing one keeps its contents.
    return (nOpenFlags & CFile::modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
}

// shareCompat means exclusive, as in the Win32 library.
bool isExclusive(UINT nOpenFlags) {
    UINT share = nOpenFlags & 0x70;
    return share == CFile::shareExclusive || share == CFile::shareCompat;
}

void fillError(CFileException* pError, int error, LPCTSTR name) {
    if (!pError)
        return;
    const auto osError = static_cast<LONG>(OrlErrorFromErrno(error));
    pError->m_lOsError = osError;
    pError->m_cause = CFileException::OsErrorToException(osError);
    pError->m_strFileName = name;
}

} // namespace

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException error;
    // The local error object only carries the details; the exception thrown is a separate one.
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // An object that already holds a file must be closed before it can open another.
    if (m_hFile != hFileNull || !lpszFileName) {
        fillError(pError, EINVAL, lpszFileName);
        return FALSE;
    }
    const std::string path = CString(lpszFileName).ToUtf8();
    // Truncation waits until the sharing check has passed, so a refused open changes nothing.
    const int flags = accessFlags(nOpenFlags) | (creationFlags(nOpenFlags) & ~O_TRUNC) | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        fillError(pError, errno, lpszFileName);
        return FALSE;
    }
    struct stat info {};
    // Opening a directory for reading succeeds on POSIX, so it has to be turned away explicitly.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fillError(pError, EACCES, lpszFileName);
        return FALSE;
    }
    // The lock does not wait; a conflict fails at once and is reported as busy. It is advisory, so
    // it only holds off programs that also use flock. Share modes other than the two exclusive
    // ones take a shared lock, so several such opens can coexist. Closing the descriptor releases
    // it.
    if (::flock(fd, (isExclusive(nOpenFlags) ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        fillError(pError, EBUSY, lpszFileName);
        return FALSE;
    }
    if ((creationFlags(nOpenFlags) & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
        // Saved first because close may overwrite errno.
        int error = errno;
        ::close(fd);
        fillError(pError, error, lpszFileName);
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = lpszFileName;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile == hFileNull)
        return;
    // The member is cleared before closing, so even when the close fails and throws, the
    // destructor will not close the same descriptor number again.
    int fd = std::exchange(m_hFile, hFileNull);
    if (::close(fd) != 0)
        ThrowErrno(errno);
}

void CFile::Abort() {
    if (m_hFile != hFileNull)
        ::close(std::exchange(m_hFile, hFileNull));
}

ULONGLONG CFile::GetLength() const {
    struct stat info {};
    if (::fstat(m_hFile, &info) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(info.st_size);
}

ULONGLONG CFile::GetPosition() const {
    off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    // An origin other than current or end counts from the start of the file.
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    off_t position = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(OrlErrorFromErrno(errno)),
                              m_strFileName);
    return static_cast<ULONGLONG>(position);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    auto* out = static_cast<char*>(lpBuf);
    UINT total = 0;
    // One read may deliver less than asked, so the loop goes on until the buffer is full or the
    // file ends. A result below nCount therefore means end of file. Calls interrupted by a signal
    // are repeated.
    while (total < nCount) {
        ssize_t got = ::read(m_hFile, out + total, nCount - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowErrno(errno);
        if (got == 0)
            break;
        total += static_cast<UINT>(got);
    }
    return total;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    const auto* in = static_cast<const char*>(lpBuf);
    UINT total = 0;
    while (total < nCount) {
        ssize_t put = ::write(m_hFile, in + total, nCount - total);
        if (put < 0 && errno == EINTR)
            continue;
        // Zero bytes written is treated as a full disk; carrying on would loop forever.
        if (put <= 0)
            ThrowErrno(put == 0 ? ENOSPC : errno);
        total += static_cast<UINT>(put);
    }
}

void CFile::Flush() {
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0)
        ThrowErrno(errno);
}

CString CFile::GetFileName() const {
    // Without a slash ReverseFind gives -1, so Mid starts at 0 and returns the whole name.
    return m_strFileName.Mid(m_strFileName.ReverseFind(u'/') + 1);
}

void CFile::ThrowErrno(int error) const {
    const auto osError = static_cast<LONG>(OrlErrorFromErrno(error));
    AfxThrowFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}
