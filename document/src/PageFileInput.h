// The one way the document library opens a page file. Pages lie in folders that others may write,
// so only a regular file under the page's own name is read: a link (which could point at any file of
// the user's), a FIFO (which would wait for a writer), a device or a folder is refused.
#pragma once

#include <base/FileDescriptor.h>

#include <cstdint>
#include <string>

namespace orl {

class PageFileInput {
public:
    // The open file and its size; throws PageError naming the reason when it is not a page file of
    // its own or cannot be opened.
    static FileDescriptor Open(const std::string& file, std::uint64_t& size);
};

} // namespace orl
