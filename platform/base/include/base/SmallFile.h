// A small file read whole, as settings files are, from a path that may name anything: only a
// regular file is read (RegularFile), and a file past the limit is refused before its bytes are held.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orl {

class SmallFile {
public:
    // Far more than any settings file holds.
    static constexpr std::size_t kSettingsLimit = 1 << 20;

    // The file's bytes, or nullopt with errno set: ENOENT when nothing is there (a dangling link or
    // a path through a file too), EISDIR for a folder, ENODEV for a FIFO, socket or device, EFBIG
    // past `limit`, else the system's reason (EACCES, EIO, ENOMEM).
    static std::optional<std::string> Read(const std::string& path, std::size_t limit = kSettingsLimit);
};

} // namespace orl
