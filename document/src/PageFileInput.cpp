/*
 * Opens a page file by way of RegularFile and turns a refusal into a PageError whose reason a user
 * can read.
 */
#include "PageFileInput.h"

#include "PageError.h"

#include <base/RegularFile.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace orl {

namespace {

std::string reasonOf(int error) {
    switch (error) {
    case ELOOP:
        return "a link, not a page file of its own: it is not read";
    case EISDIR:
    case ENODEV:
        return "not a regular file";
    default:
        return std::strerror(error);
    }
}

} // namespace

FileDescriptor PageFileInput::Open(const std::string& file, std::uint64_t& size) {
    struct stat info {};
    FileDescriptor input(RegularFile::OpenInFolder(file, info));
    // The reason comes from errno as the failed open left it, so no other call may come in
    // between.
    if (!input)
        throw PageError(file, reasonOf(errno));
    size = static_cast<std::uint64_t>(info.st_size);
    return input;
}

} // namespace orl
