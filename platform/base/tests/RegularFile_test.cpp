// A page in a folder others write is opened only when it is a regular file itself: whatever a
// colleague put under its name instead (a link to a file of the reader's, a FIFO, a folder) is refused
// at once, without opening what it points at.
#include "base/RegularFile.h"

#include "base/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using orl::RegularFile;

namespace {

class RegularFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) / ("regularfile_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "share");
        std::ofstream(m_root / "private.jpg") << "private";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

TEST_F(RegularFileTest, InAFolderOnlyTheNameItselfAsARegularFileIsOpened) {
    const fs::path page = m_root / "share" / "00001.jpg";
    const fs::path outside = m_root / "private.jpg";
    const struct {
        const char* what;
        std::function<void()> make;
        int error; // 0: opened
    } cases[] = {
        {"regular file", [&] { std::ofstream(page) << "page"; }, 0},
        {"missing", [] {}, ENOENT},
        {"link to a file outside", [&] { fs::create_symlink(outside, page); }, ELOOP},
        {"link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo((m_root / "fifo").c_str(), 0644), 0);
             fs::create_symlink(m_root / "fifo", page);
         },
         ELOOP},
        {"link to a folder", [&] { fs::create_symlink(m_root, page); }, ELOOP},
        {"dangling link", [&] { fs::create_symlink(m_root / "absent", page); }, ELOOP},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(page.c_str(), 0644), 0); }, ENODEV},
        {"folder", [&] { fs::create_directory(page); }, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(page);
        fs::remove_all(m_root / "fifo");
        c.make();
        struct stat info {};
        errno = 0;
        const orl::FileDescriptor fd(RegularFile::OpenInFolder(page.string(), info));
        EXPECT_EQ(bool(fd), c.error == 0);
        EXPECT_EQ(RegularFile::IsPlain(page.string()), c.error == 0);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
    }
}

// The folder above may be a link (a share mounted elsewhere and linked into the home folder).
TEST_F(RegularFileTest, AFolderAboveTheNameMayBeALink) {
    std::ofstream(m_root / "share" / "00001.tif") << "page";
    fs::create_symlink(m_root / "share", m_root / "linked");
    struct stat info {};
    const orl::FileDescriptor fd(RegularFile::OpenInFolder((m_root / "linked" / "00001.tif").string(), info));
    EXPECT_TRUE(fd);
    EXPECT_EQ(info.st_size, 4);
}

} // namespace
