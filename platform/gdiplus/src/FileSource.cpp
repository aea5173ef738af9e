#include "FileSource.h"

#include "SystemError.h"

#include <base/RegularFile.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Far above any page the station meets; keeps a mistaken path to a huge file from exhausting memory.
constexpr off_t kMaxFileBytes = off_t{1} << 30;

} // namespace

Status FileSource::open(const std::string& path, std::shared_ptr<const FileSource>& out) {
    // Images are pages of folders that others may write: a link there could point the reader at
    // any file of the user's, and a named pipe could hang the caller.
    struct stat info {};
    const int fd = RegularFile::OpenInFolder(path, info);
    if (fd < 0)
        return errno == EISDIR || errno == ENODEV || errno == ELOOP ? UnknownImageFormat
                                                                    : SystemError::toStatus(errno);
    std::unique_ptr<FileSource> file(new FileSource(fd));
    if (info.st_size > kMaxFileBytes)
        return OutOfMemory;
    file->size_ = static_cast<std::uint64_t>(info.st_size);
    out = std::move(file);
    return Ok;
}

FileSource::~FileSource() {
    ::close(fd_);
}

std::size_t FileSource::readAt(std::uint64_t offset, std::span<BYTE> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // an error or the file shrank while we read it: decode what is there
        done += static_cast<std::size_t>(n);
    }
    return done;
}

const Bytes& FileSource::head() const {
    if (head_.empty() && size_ > 0) {
        head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kHeadBytes)));
        head_.resize(readAt(0, head_));
    }
    return head_;
}

std::shared_ptr<const Bytes> FileSource::whole() const {
    if (!whole_) {
        auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(size_));
        bytes->resize(readAt(0, *bytes));
        whole_ = std::move(bytes);
    }
    return whole_;
}

} // namespace orl::gdiplus
