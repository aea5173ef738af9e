#include "base/SmallFile.h"

#include "base/FileDescriptor.h"
#include "base/RegularFile.h"

#include <cerrno>
#include <new>
#include <unistd.h>

namespace orl {

namespace {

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
    struct stat info {};
    const FileDescriptor file(RegularFile::OpenForReading(path, info));
    if (file.get() < 0) {
        // A path through a file names nothing, as a missing one does.
        if (errno == ENOTDIR)
            errno = ENOENT;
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
