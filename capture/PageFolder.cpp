/*
 * Lists the page files of a folder in page order and stamps files and folders with a version taken
 * from their stat data. List gets each number from CPageFile::NumberOf, sets aside what is no
 * regular file and leaves order and duplicates to OnePerNumber; VersionOf puts a single path to
 * the same regular-file test.
 */
#include "PageFolder.h"

#include "PageFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

CFileVersion VersionFrom(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

bool IsJpeg(const CString& path) {
    return path.Right(4) == u".jpg";
}

// Page order; of the two names of one number the JPEG stays.
std::vector<CPageEntry> OnePerNumber(std::vector<CPageEntry> pages) {
    // The JPEG sorts first within a number because std::unique keeps the first of equals:
    // 00007.jpg and 00007.tif leave 00007.jpg.
    std::sort(pages.begin(), pages.end(), [](const CPageEntry& a, const CPageEntry& b) {
        return a.number != b.number ? a.number < b.number : IsJpeg(a.path) && !IsJpeg(b.path);
    });
    pages.erase(std::unique(pages.begin(), pages.end(),
                            [](const CPageEntry& a, const CPageEntry& b) { return a.number == b.number; }),
                pages.end());
    return pages;
}

} // namespace

std::vector<CPageEntry> CPageFolder::List(const CString& folder, std::vector<CString>* notPageFiles) {
    const int fd = ::open(folder.ToUtf8().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // On success the stream owns fd and closedir closes it; on failure fd is still open and has to
    // be closed here.
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return {};
    }
    std::vector<CPageEntry> pages;
    while (const dirent* item = ::readdir(dir.get())) {
        const CString name = CString::FromUtf8(item->d_name);
        const int number = CPageFile::NumberOf(name);
        struct stat status {};
        // Looking the name up relative to fd stays in the opened folder even if its path is
        // renamed meanwhile; a file gone since readdir is skipped without a report.
        if (number <= 0 || ::fstatat(fd, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(status.st_mode)) {
            if (notPageFiles)
                notPageFiles->push_back(name);
            continue;
        }
        pages.push_back({number, folder + u"/" + name, VersionFrom(status), {}});
    }
    return OnePerNumber(std::move(pages));
}

std::optional<CFileVersion> CPageFolder::FolderVersion(const CString& folder) {
    // Unlike VersionOf, this follows a link, so a folder reached through one gets the version of
    // the folder it leads to.
    struct stat status {};
    if (::stat(folder.ToUtf8().c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return VersionFrom(status);
}

std::optional<CFileVersion> CPageFolder::VersionOf(const CString& path) {
    struct stat status {};
    if (::lstat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return VersionFrom(status);
}
