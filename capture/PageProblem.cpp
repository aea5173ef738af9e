/*
 * Finds out why a page file cannot be shown by testing from the outside in: the file's existence,
 * its kind, its size, then its first four bytes. The first test that fails gives the text, so the
 * order matters, and a file that passes them is put down as damaged.
 */
#include "PageProblem.h"

#include <base/FileDescriptor.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

CString Text(const char* english) {
    return CString(QCoreApplication::translate("Capture", english));
}

// Of the four bytes a JPEG is compared by its first three; a path without the ending .jpg is taken
// for a TIFF, in either byte order.
bool StartsLike(const std::array<unsigned char, 4>& head, const CString& path) {
    static constexpr unsigned char kLittleTiff[] = {'I', 'I', 42, 0};
    static constexpr unsigned char kBigTiff[] = {'M', 'M', 0, 42};
    static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (path.Right(4) == u".jpg")
        return std::memcmp(head.data(), kJpeg, sizeof kJpeg) == 0;
    return std::memcmp(head.data(), kLittleTiff, 4) == 0 || std::memcmp(head.data(), kBigTiff, 4) == 0;
}

} // namespace

BOOL CPageProblem::IsRegularFile(const CString& path) {
    struct stat status {};
    return ::lstat(path.ToUtf8().c_str(), &status) == 0 && S_ISREG(status.st_mode) ? TRUE : FALSE;
}

CString CPageProblem::Describe(const CString& path) {
    struct stat status {};
    if (::lstat(path.ToUtf8().c_str(), &status) != 0)
        return Text(QT_TRANSLATE_NOOP("Capture", "the file is gone"));
    if (!S_ISREG(status.st_mode))
        return Text(QT_TRANSLATE_NOOP("Capture", "it is not a regular file"));
    if (status.st_size == 0)
        return Text(QT_TRANSLATE_NOOP("Capture", "the file is empty"));
    // The file may have been exchanged since lstat: O_NOFOLLOW refuses a link, and O_NONBLOCK
    // keeps a FIFO without a writer from blocking the open.
    const orl::FileDescriptor file(::open(path.ToUtf8().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::array<unsigned char, 4> head{};
    const ssize_t got = file ? ::read(file.get(), head.data(), head.size()) : -1;
    if (got < 0)
        return Text(QT_TRANSLATE_NOOP("Capture", "the file cannot be read"));
    // A file of one to three bytes is too short to judge by its head and is reported as cut short
    // below.
    if (got == static_cast<ssize_t>(head.size()) && !StartsLike(head, path))
        return path.Right(4) == u".jpg" ? Text(QT_TRANSLATE_NOOP("Capture", "it is not a JPEG image"))
                                         : Text(QT_TRANSLATE_NOOP("Capture", "it is not a TIFF image"));
    return Text(QT_TRANSLATE_NOOP("Capture", "its image data is damaged or cut short"));
}
