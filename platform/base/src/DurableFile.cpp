#include "base/DurableFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orl {

namespace {

// Named temporaries: ".~<host>~<pid>~<n>~<name of the target>".
constexpr std::string_view kTemporaryPrefix = ".~";

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    // The separator cannot stand in a host name; keep it out all the same.
    for (char* c = name; *c; ++c)
        if (*c == '~' || *c == '/')
            *c = '-';
    return name;
}

// Tests force the named temporary that file systems without O_TMPFILE (network shares) get.
bool unnamedTemporaryWanted() {
    const char* forced = std::getenv("ORL_NAMED_TEMPORARIES");
    return !forced || std::strcmp(forced, "1") != 0;
}

bool lacksUnnamedTemporaries(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The folder's new entry is durable only once the folder itself is flushed.
void flushFolder(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// link() never replaces a name; a share without hard links may still rename without replacing.
bool linkWithoutReplacing(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS)
        return false;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The process of a named temporary made on this host, or 0 for any other name.
pid_t ownHostProcessOf(std::string_view name, const std::string& host) {
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
        return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    const auto hostEnd = name.find('~');
    if (hostEnd == std::string_view::npos || name.substr(0, hostEnd) != host)
        return 0;
    name.remove_prefix(hostEnd + 1);
    const auto pidEnd = name.find('~');
    if (pidEnd == std::string_view::npos || pidEnd == 0 || pidEnd > 9)
        return 0;
    pid_t pid = 0;
    for (char c : name.substr(0, pidEnd)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Only root may give a file away; anybody may pass it to a group of their own. What cannot be kept
// stays the process's own, as a new file's would; whether it was kept is the answer.
bool keepOwner(int fd, const struct stat& info) {
    return ::fchown(fd, info.st_uid, info.st_gid) == 0 ||
           ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
}

} // namespace

DurableFile::~DurableFile() {
    const int savedErrno = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    errno = savedErrno;
}

std::string DurableFile::TemporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    static const std::string host = hostName();
    const std::string folder = folderOf(target);
    return (folder == "/" ? "" : folder) + "/" + std::string(kTemporaryPrefix) + host + "~" +
           std::to_string(::getpid()) + "~" + std::to_string(counter++) + "~" + baseNameOf(target);
}

bool DurableFile::Open(const std::string& target, unsigned mode) {
    if (target.empty() || target.back() == '/' || m_fd >= 0) {
        errno = EINVAL;
        return false;
    }
    m_target = target;
    if (unnamedTemporaryWanted()) {
        m_fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (m_fd >= 0)
            return true;
        if (!lacksUnnamedTemporaries(errno))
            return false;
    }
    return OpenNamed(mode);
}

bool DurableFile::OpenNamed(unsigned mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = TemporaryNameFor(m_target);
        m_fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_temporary = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool DurableFile::Write(std::string_view bytes) {
    // Bytes written after a flush (a Create that found its name taken) need a flush of their own.
    m_flushed = false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool DurableFile::WriteAllOf(int fd) {
    std::vector<char> buffer(1 << 20);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!Write(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return false;
        offset += got;
    }
}

bool DurableFile::TakeAccessOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    // The mode comes last: a change of owner clears the set-id bits.
    keepOwner(m_fd, info);
    return ::fchmod(m_fd, info.st_mode & 07777) == 0;
}

bool DurableFile::Flush() {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    if (!m_flushed && ::fsync(m_fd) != 0)
        return false;
    m_flushed = true;
    return true;
}

bool DurableFile::PutInPlace(const std::string& name, PutMode mode) {
    if (!Flush())
        return false;
    // An unnamed file gets its name through its descriptor.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    if (m_temporary.empty() && mode == PutMode::Create) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        flushFolder(name);
    } else {
        // Only a named file can be renamed over another.
        if (m_temporary.empty()) {
            std::string linkName = TemporaryNameFor(name);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linkName.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return false;
            m_temporary = std::move(linkName);
        }
        if (!PutFileInPlace(m_temporary, name, mode)) {
            if (errno != EEXIST)
                m_temporary.clear();
            return false;
        }
        m_temporary.clear();
    }
    // The flush above has reported any write error, deferred ones too.
    ::close(m_fd);
    m_fd = -1;
    return true;
}

bool DurableFile::PutFileInPlace(const std::string& temporary, const std::string& name, PutMode mode) {
    if (mode == PutMode::Replace) {
        if (::rename(temporary.c_str(), name.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            errno = error;
            return false;
        }
    } else {
        if (!linkWithoutReplacing(temporary, name)) {
            const int error = errno;
            if (error != EEXIST)
                ::unlink(temporary.c_str());
            errno = error;
            return false;
        }
        ::unlink(temporary.c_str());
    }
    flushFolder(name);
    return true;
}

bool DurableFile::Save(const std::string& path, std::string_view bytes, PutMode mode) {
    DurableFile file;
    return file.Open(path) && file.Write(bytes) && file.PutInPlace(mode);
}

bool DurableFile::Rewrite(const std::string& path, std::string_view bytes) {
    DurableFile file;
    return file.Open(path) && file.TakeAccessOf(path) && file.Write(bytes) &&
           file.PutInPlace(PutMode::Replace);
}

bool DurableFile::TemporaryInUse(const std::string& fileName) {
    if (fileName.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
        return false;
    const pid_t pid = ownHostProcessOf(fileName, hostName());
    return pid <= 0 || !processGone(pid);
}

int DurableFile::RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string host = hostName();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = ownHostProcessOf(entry->d_name, host);
        if (pid > 0 && processGone(pid) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace orl
