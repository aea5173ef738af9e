// What a settings file can be on a real desktop, and what reading it gives: the bytes of a regular
// file, else a refusal with its reason, at once and without holding more than the limit.
#include "base/SmallFile.h"

#include "base/AsOrdinaryUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using orl::SmallFile;

namespace {

class SmallFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(testing::TempDir()) / ("smallfile_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path() const { return (m_folder / "settings.ini").string(); }
    void Put(const std::string& bytes) const { Put(Path(), bytes); }
    static void Put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_folder;
};

// A socket bound to the name, as a program serving on it leaves it; its descriptor.
int BindSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

TEST_F(SmallFileTest, OnlyASmallRegularFileIsRead) {
    const std::string limit(SmallFile::kSettingsLimit, 'x');
    int socket = -1;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        int error; // 0: read
    } cases[] = {
        {"missing", [](const fs::path&) {}, ENOENT},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "absent", p); },
         ENOENT},
        {"path through a file",
         [](const fs::path& p) {
             Put(p.parent_path() / "file", "");
             fs::create_symlink("file/x", p);
         },
         ENOENT},
        {"empty", [](const fs::path& p) { Put(p, ""); }, 0},
        {"exactly the limit", [&](const fs::path& p) { Put(p, limit); }, 0},
        {"one byte past it", [&](const fs::path& p) { Put(p, limit + "y"); }, EFBIG},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, EISDIR},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, ENODEV},
        {"socket", [&](const fs::path& p) { socket = BindSocket(p); }, ENODEV},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ENODEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.make(Path());
        errno = 0;
        const auto bytes = SmallFile::Read(Path());
        EXPECT_EQ(bytes.has_value(), c.error == 0);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
    }
    ::close(socket);
}

TEST_F(SmallFileTest, ReadsEveryByte) {
    const std::string bytes = std::string("[scan]\r\r\n\0\xFF", 12) + std::string(200000, 'b');
    Put(bytes);
    EXPECT_EQ(SmallFile::Read(Path()), bytes);
    // A file that reports no size, as those of /proc do, is read to its end all the same.
    const auto status = SmallFile::Read("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:"), std::string::npos);
    EXPECT_EQ(SmallFile::Read("/proc/self/status", 10), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
}

TEST_F(SmallFileTest, AFileItsReaderMayNotReadIsRefused) {
    Put("[scan]\n");
    fs::permissions(Path(), fs::perms::none);
    EXPECT_TRUE(orl::test::AsOrdinaryUser([this] { return !SmallFile::Read(Path()) && errno == EACCES; }));
}

} // namespace
