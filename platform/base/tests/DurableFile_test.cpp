// The durable writer, case by case: what each way of putting a file in place reports and what the
// folder holds afterwards. Nothing half-written may stand under any name, whatever happens.
#include "base/DurableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using orl::DurableFile;
using orl::PutMode;

namespace {

// A small file system of the test's own (so that it can be full or read-only), else a plain
// temporary folder for the cases that need neither.
class DurableFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(testing::TempDir()) / ("durable_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        ::unsetenv("ORL_NAMED_TEMPORARIES");
        fs::remove_all(m_folder);
    }
    // Mounts a tmpfs of `bytes` over the folder; false when this process may not mount.
    bool MountSmallDisk(const char* options) {
        m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options) == 0;
        return m_mounted;
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Contents(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& name, const std::string& bytes) const { std::ofstream(Path(name)) << bytes; }

    fs::path m_folder;
    bool m_mounted = false;
};

struct WriterCase {
    const char* what;
    bool namedTemporary;    // as on a share without O_TMPFILE
    const char* existing;   // content already under the name, or null
    PutMode mode;
    bool succeeds;
    int error;              // errno when it fails
    const char* nameHolds;  // content under the name afterwards, or null for no file
};

class DurableFileCases : public DurableFileTest, public testing::WithParamInterface<WriterCase> {};

TEST_P(DurableFileCases, ReportsAndLeavesOnlyWholeFiles) {
    const WriterCase& c = GetParam();
    if (c.namedTemporary)
        ::setenv("ORL_NAMED_TEMPORARIES", "1", 1);
    if (c.existing)
        Put("00001.tif", c.existing);
    errno = 0;
    const bool ok = DurableFile::Save(Path("00001.tif"), "new page", c.mode);
    EXPECT_EQ(ok, c.succeeds);
    if (!c.succeeds)
        EXPECT_EQ(errno, c.error);
    if (c.nameHolds) {
        EXPECT_EQ(Entries(), std::vector<std::string>{"00001.tif"});
        EXPECT_EQ(Contents("00001.tif"), c.nameHolds);
    } else {
        EXPECT_TRUE(Entries().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, DurableFileCases,
    testing::Values(WriterCase{"free name", false, nullptr, PutMode::Create, true, 0, "new page"},
                    WriterCase{"taken name", false, "old page", PutMode::Create, false, EEXIST, "old page"},
                    WriterCase{"replace", false, "old page", PutMode::Replace, true, 0, "new page"},
                    WriterCase{"named: free name", true, nullptr, PutMode::Create, true, 0, "new page"},
                    WriterCase{"named: taken name", true, "old page", PutMode::Create, false, EEXIST, "old page"},
                    WriterCase{"named: replace", true, "old page", PutMode::Replace, true, 0, "new page"}),
    [](const testing::TestParamInfo<WriterCase>& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A taken name leaves the file ready for the next name: how a page takes the next free number.
TEST_F(DurableFileTest, ATakenNameLeavesTheFileForTheNextName) {
    for (const char* forced : {"0", "1"}) {
        ::setenv("ORL_NAMED_TEMPORARIES", forced, 1);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        Put("00001.tif", "other station");
        DurableFile file;
        ASSERT_TRUE(file.Open(Path("00001.tif")));
        ASSERT_TRUE(file.Write("mine"));
        EXPECT_FALSE(file.PutInPlace(PutMode::Create));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(file.PutInPlace(Path("00002.tif"), PutMode::Create));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"00001.tif", "00002.tif"}));
        EXPECT_EQ(Contents("00001.tif"), "other station");
        EXPECT_EQ(Contents("00002.tif"), "mine");
    }
}

TEST_F(DurableFileTest, AFullDiskOrAReadOnlyFolderLeavesNothing) {
    if (!MountSmallDisk("size=64k"))
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string big(256 * 1024, 'x');
    for (const char* forced : {"0", "1"}) {
        ::setenv("ORL_NAMED_TEMPORARIES", forced, 1);
        errno = 0;
        EXPECT_FALSE(DurableFile::Save(Path("00001.jpg"), big, PutMode::Create));
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_TRUE(Entries().empty());
    }
    ASSERT_EQ(::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    for (const char* forced : {"0", "1"}) {
        ::setenv("ORL_NAMED_TEMPORARIES", forced, 1);
        errno = 0;
        EXPECT_FALSE(DurableFile::Save(Path("00001.jpg"), "page", PutMode::Create));
        EXPECT_EQ(errno, EROFS);
        EXPECT_TRUE(Entries().empty());
    }
}

// A process killed while it writes: an unnamed temporary vanishes with it; a named one stays until
// a station of this host starts and finds its process gone. Another host's temporary stays.
TEST_F(DurableFileTest, AProcessKilledBeforePuttingInPlaceLeavesNothingAfterTheNextStart) {
    Put(".~other-host~1~0~00009.tif", "another machine is writing this");
    for (const char* forced : {"0", "1"}) {
        ::setenv("ORL_NAMED_TEMPORARIES", forced, 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DurableFile file;
            if (file.Open(Path("00001.tif")) && file.Write("half a pa"))
                ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::vector<std::string> left = Entries();
        EXPECT_EQ(left.size(), std::string(forced) == "1" ? 2u : 1u);
        for (const std::string& name : left)
            EXPECT_EQ(DurableFile::TemporaryInUse(name), name == ".~other-host~1~0~00009.tif") << name;
        EXPECT_EQ(DurableFile::RemoveStaleTemporaries(m_folder.string()), std::string(forced) == "1" ? 1 : 0);
        EXPECT_EQ(Entries(), std::vector<std::string>{".~other-host~1~0~00009.tif"});
    }
}

// A running process's temporary is left alone (by a clear of the folder too), also on this host.
TEST_F(DurableFileTest, ALivingProcessKeepsItsTemporary) {
    ::setenv("ORL_NAMED_TEMPORARIES", "1", 1);
    DurableFile file;
    ASSERT_TRUE(file.Open(Path("00001.tif")));
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(DurableFile::TemporaryInUse(Entries()[0]));
    EXPECT_FALSE(DurableFile::TemporaryInUse("00001.tif"));
    EXPECT_EQ(DurableFile::RemoveStaleTemporaries(m_folder.string()), 0);
    EXPECT_EQ(Entries().size(), 1u);
}

// A settings file closed to others stays closed after a save, and stays its owner's.
TEST_F(DurableFileTest, ARewriteKeepsModeOwnerAndGroup) {
    Put("settings.ini", "old");
    ASSERT_EQ(::chmod(Path("settings.ini").c_str(), 0600), 0);
    // Root keeps any owner; anybody else keeps their own.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path("settings.ini").c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(Path("settings.ini").c_str(), &before), 0);
    for (const char* forced : {"0", "1"}) {
        ::setenv("ORL_NAMED_TEMPORARIES", forced, 1);
        ASSERT_TRUE(DurableFile::Rewrite(Path("settings.ini"), forced));
        struct stat after {};
        ASSERT_EQ(::stat(Path("settings.ini").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(Contents("settings.ini"), forced);
    }
    // A new file is made as any other.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(DurableFile::Rewrite(Path("new.ini"), "new"));
    ::umask(mask);
    struct stat fresh {};
    ASSERT_EQ(::stat(Path("new.ini").c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 07777, 0644u);
    EXPECT_EQ(fresh.st_uid, ::geteuid());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new.ini", "settings.ini"}));
}

} // namespace
