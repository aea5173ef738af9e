#include "FileBytes.h"

#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Far above any page the station meets; keeps a mistaken path to a huge file from exhausting memory.
constexpr off_t kMaxFileBytes = off_t{1} << 30;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

Status FileBytes::read(const std::string& path, std::shared_ptr<const Bytes>& out) {
    // Non-blocking, so that a named pipe given as an image cannot hang the caller.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return SystemError::toStatus(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return SystemError::toStatus(errno);
    if (!S_ISREG(info.st_mode))
        return UnknownImageFormat;
    if (info.st_size > kMaxFileBytes)
        return OutOfMemory;
    auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(file.get(), bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SystemError::toStatus(errno);
        if (n == 0)
            break; // the file shrank while we read it: decode what is there
        done += static_cast<std::size_t>(n);
    }
    bytes->resize(done);
    out = std::move(bytes);
    return Ok;
}

} // namespace orl::gdiplus
