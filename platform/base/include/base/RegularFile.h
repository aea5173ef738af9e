// Opening for reading a path that may name anything (a settings file, an administrator's preset, a
// page in a folder others write): only a regular file is opened. A device is never opened, as opening
// one can act on it (a tape rewinds, a modem line drops), and a FIFO never waits for a writer.
#pragma once

#include <string>
#include <sys/stat.h>

namespace orl {

class RegularFile {
public:
    // A descriptor of the file with its status in `info`, or -1 with errno set: ENOENT or ENOTDIR
    // when nothing is there, EISDIR for a folder, ENODEV for a FIFO, socket or device, else the
    // system's reason (EACCES, EIO).
    static int OpenForReading(const std::string& path, struct stat& info);

    // As OpenForReading, but a path whose last part is a symbolic link is refused with ELOOP, whatever
    // it points at: in a folder that others may write, a link would let them choose what is read
    // (a file of the reader's own, beyond the folder). Folders above the last part may be links.
    static int OpenInFolder(const std::string& path, struct stat& info);

    // The path's last part is a regular file itself: not a link, folder, FIFO, socket or device.
    static bool IsPlain(const std::string& path);
};

} // namespace orl
