// A file that appears under its name whole or not at all: written to a temporary file beside the
// target, flushed to disk, then renamed into place. Until Commit succeeds the target is untouched;
// the temporary file is removed on every other way out.
#pragma once

#include <classlib/WinTypes.h>

#include <string>
#include <string_view>

class OrlAtomicFile {
public:
    explicit OrlAtomicFile(std::string target);
    ~OrlAtomicFile();
    OrlAtomicFile(const OrlAtomicFile&) = delete;
    OrlAtomicFile& operator=(const OrlAtomicFile&) = delete;

    // Each returns false with errno set; after a failure only the destructor is useful.
    // The file gets mode, less the process's umask when it is a new file's mode.
    bool Open(unsigned mode, bool applyUmask);
    bool Write(std::string_view bytes);
    // replaceExisting false: fails with EEXIST when the target exists, never replacing it.
    bool Commit(bool replaceExisting);

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
};
