/*
 * Writes a file through a hidden temporary in the target's own folder, so that the final step is a
 * change of name within one file system. Open creates the temporary, Write fills it and Commit
 * flushes, closes and publishes it, in that order. m_fd and m_temp record what is still owed: the
 * destructor closes the one and unlinks the other unless Commit has cleared them.
 */
#include "OrlAtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0 and the substring would be empty, so the root is named
    // explicitly.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new name's directory entry is durable only once the folder itself is flushed.
void syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

OrlAtomicFile::OrlAtomicFile(std::string target) : m_target(std::move(target)) {}

OrlAtomicFile::~OrlAtomicFile() {
    // Cleanup may change errno, and a caller may read the reason for a failure after this object
    // is gone.
    int savedErrno = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    errno = savedErrno;
}

bool OrlAtomicFile::Open(unsigned mode, bool applyUmask) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole target is the name.
    std::string name = m_target.substr(m_target.rfind('/') + 1);
    std::string pattern = folderOf(m_target) + "/." + name + ".XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_temp = pattern;
    mode_t mask = 0;
    if (applyUmask) {
        // The umask can only be read by setting it, hence the second call that puts it back.
        mask = ::umask(0);
        ::umask(mask);
    }
    return ::fchmod(m_fd, mode & ~mask) == 0;
}

bool OrlAtomicFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a full disk; otherwise the loop would never
        // end.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool OrlAtomicFile::Commit(bool replaceExisting) {
    if (::fsync(m_fd) != 0)
        return false;
    // The descriptor is given up before close, so the destructor does not close it again even when
    // close fails.
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return false;
    if (replaceExisting) {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
    } else {
        // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
        if (::link(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        ::unlink(m_temp.c_str());
    }
    // An empty m_temp tells the destructor that nothing is left to remove.
    m_temp.clear();
    syncFolder(m_target);
    return true;
}
