// Writes a file under a temporary name in the same folder and renames it into place only when
// every byte was written, so a failed save never leaves a half-written file under the real name.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <span>
#include <string>

namespace orl::gdiplus {

class AtomicFile {
public:
    static Gdiplus::Status write(const std::string& path, std::span<const BYTE> bytes);

private:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Gdiplus::Status open();
    Gdiplus::Status writeAll(std::span<const BYTE> bytes);
    Gdiplus::Status commit();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace orl::gdiplus
