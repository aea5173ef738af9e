// The one way a file is written to stay: the bytes go to a temporary file in the target's folder
// (unnamed where the file system offers O_TMPFILE, else named after this host and process), are
// flushed to disk, and the file is then put under its name and the folder flushed too. A name shows
// a whole file or none; a crash leaves at most a named temporary, which RemoveStaleTemporaries
// clears on this host once its process is gone.
#pragma once

#include <string>
#include <string_view>

namespace orl {

// How a finished file is put under its name.
enum class PutMode {
    // Only under a free name: a name that exists, whoever made it, is never replaced (EEXIST).
    Create,
    // Renamed over the file the name holds, for saves that replace a file on purpose.
    Replace,
};

class DurableFile {
public:
    DurableFile() = default;
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // A temporary for a file in the folder of `target`; a new file's mode less the umask. Each call
    // below returns false with errno set.
    bool Open(const std::string& target, unsigned mode = 0666);
    // The temporary's descriptor, for writers that take one; -1 before Open and after PutInPlace.
    int Descriptor() const { return m_fd; }
    bool Write(std::string_view bytes);
    // Every byte of the file open as `fd`, from its start whatever the descriptor's offset.
    bool WriteAllOf(int fd);
    // Flushes the file and puts it under `name`, in the target's folder. Create with a taken name
    // fails with EEXIST and leaves the file ready to be put under another name.
    bool PutInPlace(const std::string& name, PutMode mode);
    bool PutInPlace(PutMode mode) { return PutInPlace(m_target, mode); }

    // The whole file in one call.
    static bool Save(const std::string& path, std::string_view bytes, PutMode mode);
    // A file saved again under its name (a settings file): it replaces what is there and keeps its
    // permission bits, and its owner and group as far as the process may set them; a new file gets
    // 0666 less the umask.
    static bool Rewrite(const std::string& path, std::string_view bytes);
    // A finished file at `temporary` (a name from TemporaryNameFor) put under `name` as above; the
    // temporary name is gone afterwards whatever the outcome, but for EEXIST under Create.
    static bool PutFileInPlace(const std::string& temporary, const std::string& name, PutMode mode);
    // A free name for a named temporary beside `target`, carrying this host and process and ending
    // in the target's own name (so that its ending still tells the file's type).
    static std::string TemporaryNameFor(const std::string& target);
    // Whether `fileName` (a name in a folder) is a named temporary that may still be written: this
    // host's while its process runs, and every other host's.
    static bool TemporaryInUse(const std::string& fileName);
    // Removes the named temporaries in `folder` that this host made and whose process has ended;
    // another host's are left alone, as it may still be writing them. The number removed.
    static int RemoveStaleTemporaries(const std::string& folder);

private:
    bool OpenNamed(unsigned mode);
    // Owner, group and mode of the file at `path`, when there is one.
    bool TakeAccessOf(const std::string& path);
    bool Flush();

    std::string m_target;
    std::string m_temporary; // empty for an unnamed temporary
    int m_fd = -1;
    bool m_flushed = false;
};

} // namespace orl
