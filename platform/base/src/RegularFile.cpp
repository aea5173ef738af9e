#include "base/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orl {

namespace {

// Zero for a regular file, else the errno that refuses it.
int refusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return 0;
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
}

int open(const std::string& path, struct stat& info, bool followLink) {
    if ((followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0)
        return -1;
    if (const int refusal = refusalOf(info)) {
        errno = refusal;
        return -1;
    }
    // Without blocking, and looked at again, should the name have become a FIFO or a link since.
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    const int refusal = ::fstat(fd, &info) != 0 ? errno : refusalOf(info);
    if (refusal == 0)
        return fd;
    ::close(fd);
    errno = refusal;
    return -1;
}

} // namespace

int RegularFile::OpenForReading(const std::string& path, struct stat& info) {
    return open(path, info, true);
}

int RegularFile::OpenInFolder(const std::string& path, struct stat& info) {
    return open(path, info, false);
}

bool RegularFile::IsPlain(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace orl
