#include "base/SmallFile.h"

#include "base/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orl {

namespace {

// Zero for a regular file, else the errno that refuses it.
int refusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
}

// Reads to the end, but never more than `limit` bytes (EFBIG): a file may grow after fstat.
bool readAll(int fd, std::size_t limit, std::string& bytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            errno = EFBIG;
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::string> SmallFile::Read(const std::string& path, std::size_t limit) {
    // Opening a device can act on it (a tape rewinds, a modem line drops): look before opening.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A path through a file names nothing, as a missing one does.
        if (errno == ENOTDIR)
            errno = ENOENT;
        return std::nullopt;
    }
    if (const int refusal = refusalOf(info)) {
        errno = refusal;
        return std::nullopt;
    }
    // Without blocking, should the name have become a FIFO since.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return std::nullopt;
    if (const int refusal = refusalOf(info)) {
        errno = refusal;
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > limit) {
        errno = EFBIG;
        return std::nullopt;
    }
    try {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        if (!readAll(file.get(), limit, bytes))
            return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return std::nullopt;
    }
}

} // namespace orl
