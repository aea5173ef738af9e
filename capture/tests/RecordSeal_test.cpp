// The seal of records in a shared folder: only a text sealed with this user's key opens, and the key
// is the user's alone.
#include "RecordSeal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder for its key files, so no test touches the key of the user who
// runs it.
class RecordSealTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) / ("record_seal_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string Key(const char* name) const { return (m_root / name).string(); }

    fs::path m_root;
};

TEST_F(RecordSealTest, OnlyATextSealedWithTheSameKeyOpens) {
    const std::optional<CRecordSeal> mine = CRecordSeal::FromKeyFile(Key("mine.key"));
    // The first call makes the missing key file and this one reads it back, so both seals share a
    // key. The other name yields a different key.
    const std::optional<CRecordSeal> again = CRecordSeal::FromKeyFile(Key("mine.key"));
    const std::optional<CRecordSeal> other = CRecordSeal::FromKeyFile(Key("other.key"));
    ASSERT_TRUE(mine && again && other);
    const std::string text = "orl-pending-pdf 2\nname=a.pdf\npage=00001.jpg\n";
    const std::string sealed = mine->Seal(text);
    // A second station of the same user opens it.
    EXPECT_EQ(again->Open(sealed), text);
    // An empty text is a valid content: opening it gives an empty string, which differs from the
    // empty optional of a refusal.
    EXPECT_EQ(mine->Open(mine->Seal("")), "");

    std::string altered = sealed;
    // Changes one letter and keeps the length, so the seal has to cover the content itself.
    altered[altered.find("a.pdf")] = 'b';
    std::string hexCase = sealed;
    const std::size_t digit = hexCase.find_first_of("abcdef", hexCase.find("seal="));
    hexCase[digit] = static_cast<char>(hexCase[digit] - 'a' + 'A');
    const struct {
        const char* what;
        std::string sealed;
    } refused[] = {
        {"another user's key", other->Seal(text)},
        {"unsealed", text},
        {"altered after sealing", altered},
        {"a line added after the seal", sealed + "replace=1\n"},
        {"seal without its line end", sealed.substr(0, sealed.size() - 1)},
        {"seal in capitals", hexCase},
    };
    // Refusal is an empty optional, tested with the key that sealed the text, except in the first
    // two cases.
    for (const auto& c : refused)
        EXPECT_FALSE(mine->Open(c.sealed)) << c.what;
}

TEST_F(RecordSealTest, TheKeyIsMadeForTheUserAloneAndRefusedOtherwise) {
    ASSERT_TRUE(CRecordSeal::FromKeyFile(Key("made.key")));
    struct stat info {};
    // lstat does not follow links, so the mode and size are those of the entry itself.
    ASSERT_EQ(::lstat(Key("made.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // The copy has a valid key's content and length, so only the group's read permission can be
    // the reason to refuse it.
    fs::copy_file(Key("made.key"), Key("readable.key"));
    fs::permissions(Key("readable.key"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(Key("made.key"), Key("link.key"));
    std::ofstream(Key("short.key")) << "short";
    // Gives the file the permissions a key must have, leaving its length of 5 bytes instead of 32
    // as the only fault.
    fs::permissions(Key("short.key"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(Key("folder.key"));
    for (const char* name : {"readable.key", "link.key", "short.key", "folder.key"})
        EXPECT_FALSE(CRecordSeal::FromKeyFile(Key(name))) << name;
    // Nothing was made or changed in their place.
    EXPECT_TRUE(fs::is_symlink(Key("link.key")));
    // A file of the wrong size must not be overwritten with a new key.
    EXPECT_EQ(fs::file_size(Key("short.key")), 5u);
}

} // namespace
