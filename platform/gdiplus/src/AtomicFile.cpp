/*
 * Saves a byte span by writing it to a uniquely named temporary file and then renaming that file
 * to the target path. The static write drives one short-lived object through open, writeAll and
 * commit, stopping at the first status that is not Ok. The descriptor, temporary path and
 * committed flag tell the destructor what is left to clean up, so no failing step needs cleanup
 * code of its own.
 */
#include "AtomicFile.h"

#include "SystemError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Keeps the trailing slash, so "/a" yields "/" rather than an empty string; open strips it again
// before adding a name that starts with one.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::atomic<unsigned> tempCounter{0};

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

Status AtomicFile::write(const std::string& path, std::span<const BYTE> bytes) {
    if (path.empty() || path.back() == '/')
        return InvalidParameter;
    AtomicFile file(path);
    Status status = file.open();
    if (status == Ok)
        status = file.writeAll(bytes);
    if (status == Ok)
        status = file.commit();
    return status;
}

Status AtomicFile::open() {
    const std::string folder = folderOf(path_);
    // The process id separates processes and the counter separates saves within one. O_EXCL
    // refuses a name that exists, and only that failure moves on to the next number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.orlsave-%d-%u.tmp", static_cast<int>(::getpid()), tempCounter++);
        std::string candidate = (folder == "." ? folder : folder.substr(0, folder.size() - 1)) + name;
        // Mode 0666 lets the umask decide the final permissions, as for any new file.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = std::move(candidate);
            return Ok;
        }
        if (errno != EEXIST)
            return SystemError::toStatus(errno);
    }
    return Win32Error;
}

Status AtomicFile::writeAll(std::span<const BYTE> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return SystemError::toStatus(errno);
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return Ok;
}

Status AtomicFile::commit() {
    const int fd = fd_;
    // Cleared before the close so that the destructor cannot close the same descriptor again, even
    // when this close fails.
    fd_ = -1;
    if (::close(fd) != 0)
        return SystemError::toStatus(errno);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
        return SystemError::toStatus(errno);
    committed_ = true;
    return Ok;
}

} // namespace orl::gdiplus
