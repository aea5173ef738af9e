// The ini calls as the capture program uses them: 260-unit buffer, empty default, section "Config".
#include <classlib/CString.h>
#include <classlib/Win32Api.h>

#include "TempFolderTest.h"

#include <base/AsOrdinaryUser.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a settings file in the temporary folder. read goes through the profile call,
// while readRaw returns the stored bytes, so tests can also check spelling, quotes and line ends
// that a read value does not show.
class PrivateProfile : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        m_file = at("Tolvane.ini");
    }
    void writeRaw(const std::string& text) { write("Tolvane.ini", text); }
    std::string readRaw() const {
        std::ifstream in(m_folder / "Tolvane.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // As the configuration file reads a value: 260 units, empty default.
    CString read(LPCWSTR section, LPCWSTR key, DWORD* length = nullptr, LPCWSTR file = nullptr) {
        // The 260 units include the terminating zero, so a value can have at most 259. The count
        // returned leaves the zero out.
        WCHAR buffer[260];
        DWORD n = GetPrivateProfileStringW(section, key, u"", buffer, 260, file ? file : m_file.GetString());
        if (length)
            *length = n;
        return CString(buffer);
    }

    CString m_file;
};

} // namespace

TEST_F(PrivateProfile, MissingFileAndMissingKeyReadAsTheDefault) {
    // Starts at a value no correct call would return here, so the check shows that the length was
    // really set to 0.
    DWORD length = 99;
    EXPECT_EQ(read(u"Config", u"PATH", &length), CString());
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    WCHAR buffer[260];
    // The trailing blanks of the default are cut, which leaves 7 units.
    EXPECT_EQ(GetPrivateProfileStringW(u"Config", u"PATH", u"Tolvane  ", buffer, 260, m_file), 7u);
    EXPECT_EQ(CString(buffer), CString(u"Tolvane"));

    writeRaw("[Config]\nTITLE=x\n");
    EXPECT_EQ(read(u"Config", u"PATH", &length), CString());
    EXPECT_EQ(length, 0u);
}

TEST_F(PrivateProfile, ReadsAsWindowsDoes) {
    // The file starts with a UTF-8 byte order mark, uses CR LF, and holds the section Config twice
    // in different case.
    writeRaw("\xEF\xBB\xBF; comment\r\n[config]\r\n  path = /home/op/扫描 \r\nEMPTY=\r\nQUOTED=\"  a b \"\r\n"
             "[Other]\r\nPATH=other\r\n[CONFIG]\r\nPATH=second section of the same name\r\n");
    struct Case {
        LPCWSTR section, key, expected;
    } cases[] = {
        {u"Config", u"PATH", u"/home/op/扫描"}, // names without case, value trimmed
        {u"CONFIG", u"Path", u"/home/op/扫描"}, // the first of two same-named sections wins
        {u"Other", u"PATH", u"other"},          // the same key in another section is its own
        {u"Config", u"EMPTY", u""},
        {u"Config", u"QUOTED", u"  a b "}, // one pair of quotes is dropped
        {u"Config", u"; comment", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.section, c.key), CString(c.expected)) << CString(c.key).ToUtf8();
}

TEST_F(PrivateProfile, BrokenFilesReadWithoutHarmAndStayWritable) {
    // The entries with embedded NULs are given a length, because a string built from the literal
    // alone would end at the first NUL.
    const std::string broken[] = {
        std::string("\0\xFF\xFE\x01[Config\nPATH=/a\n", 18),     // NULs, unterminated header
        "[Config]\n=\n==\n[]\n[\nPATH",                          // empty names, no value
        "\xC3\x28[Config]\nPATH=\xE2\x82\n",                     // invalid UTF-8
        std::string("\xFF\xFE[\0C\0", 7),                        // UTF-16 with an odd byte
        "[Config]\nPATH=" + std::string(100000, 'v') + "\r\r\n", // a very long line
    };
    for (const auto& text : broken) {
        writeRaw(text);
        DWORD length = 0;
        CString value = read(u"Config", u"PATH", &length);
        EXPECT_LE(length, 259u);
        // read builds its string up to the first zero, so a NUL inside the value would make the
        // two lengths differ.
        EXPECT_EQ(value.GetLength(), static_cast<int>(length));
        // The damaged file must still take a new value and give it back.
        EXPECT_TRUE(WritePrivateProfileStringW(u"Config", u"TITLE", u"Tolvane", m_file));
        EXPECT_EQ(read(u"Config", u"TITLE"), CString(u"Tolvane"));
    }
}

TEST_F(PrivateProfile, ValuesAreCutToTheBufferAsWindowsCutsThem) {
    // 259 units and the zero just fill the buffer of 260, while the 300 units of the other value
    // must be cut to the same length.
    const CString v259(u'x', 259);
    const CString v300(u'y', 300);
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"PATH", v259, m_file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"TITLE", v300, m_file));
    DWORD length = 0;
    EXPECT_EQ(read(u"Config", u"PATH", &length), v259);
    EXPECT_EQ(length, 259u);
    EXPECT_EQ(read(u"Config", u"TITLE", &length), v300.Left(259));
    EXPECT_EQ(length, 259u);
    // Filled with ones so that the zero found at the end must come from the call. With a size of
    // 4, three units are copied.
    WCHAR small[4] = {1, 1, 1, 1};
    EXPECT_EQ(GetPrivateProfileStringW(u"Config", u"PATH", u"", small, 4, m_file), 3u);
    EXPECT_EQ(small[3], 0);
}

TEST_F(PrivateProfile, WritesKeepOtherSectionsAndKeys) {
    writeRaw("[Config]\nPATH=/old\n\n[Other]\nPATH=keep\n");
    fs::permissions(m_folder / "Tolvane.ini",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Section and key are matched without regard to case. The key line takes the new spelling,
    // while the section header keeps its own, as the comparison below shows.
    ASSERT_TRUE(WritePrivateProfileStringW(u"config", u"path", u"/new", m_file));
    // The replacement keeps the file's permissions.
    EXPECT_EQ(fs::status(m_folder / "Tolvane.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A new key goes after the last key of its section, before the blank line that separates it
    // from the next. A new section, such as Third below, goes at the end of the file.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"TITLE", u"Tolvane", m_file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"EMPTY", u"", m_file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Third", u"K", u"扫描", m_file));
    EXPECT_EQ(readRaw(),
              "[Config]\npath=/new\nTITLE=Tolvane\nEMPTY=\n\n[Other]\nPATH=keep\n[Third]\nK=扫描\n");
    EXPECT_EQ(read(u"Other", u"PATH"), CString(u"keep"));
    // A null value removes the key, unlike the empty string above, which leaves "EMPTY=". A null
    // key removes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"TITLE", nullptr, m_file));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, m_file));
    EXPECT_EQ(readRaw(), "[Config]\npath=/new\nEMPTY=\n\n[Third]\nK=扫描\n");
}

TEST_F(PrivateProfile, UnwritableFolderFailsWithTheReasonAndChangesNothing) {
    // The "folder" is a regular file: refused even to root.
    writeRaw("[Config]\nPATH=/old\n");
    const CString inside = CString::FromUtf8((m_folder / "Tolvane.ini" / "Tolvane.ini").string());
    EXPECT_FALSE(WritePrivateProfileStringW(u"Config", u"PATH", u"/new", inside));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(read(u"Config", u"PATH", nullptr, inside), CString());
    const CString missingFolder = CString::FromUtf8((m_folder / "absent" / "Tolvane.ini").string());
    EXPECT_FALSE(WritePrivateProfileStringW(u"Config", u"PATH", u"/new", missingFolder));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(readRaw(), "[Config]\nPATH=/old\n");
    // Only the settings file may be in the folder: a failed save must not leave a temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(PrivateProfile, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    // Old and new titles are 400 KiB of different letters, so a write takes some time and a
    // mixture of the two could not pass for either.
    const std::string big(400 << 10, 'n');
    writeRaw("[Config]\nPATH=/old\nTITLE=" + std::string(400 << 10, 'o') + "\n");
    const std::string before = readRaw();
    for (int attempt = 0; attempt < 5; ++attempt) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot go on into the rest of the test. The
            // changing number makes every save a different one, and the parent's growing wait
            // varies the moment of the kill.
            for (int i = 0;; ++i)
                WritePrivateProfileStringW(u"Config", u"TITLE", CString::FromUtf8(big + std::to_string(i)),
                                           m_file);
        }
        ::usleep(20000 + attempt * 15000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The file is not reset between attempts. Once a save has gone through, it matches the
        // second form and no longer the first.
        const std::string after = readRaw();
        const bool old = after == before;
        // A complete file starts with the new title and ends with a newline. A write cut short
        // would lack one or the other.
        const bool complete =
            after.rfind("[Config]\nPATH=/old\nTITLE=" + big, 0) == 0 && after.back() == '\n';
        EXPECT_TRUE(old || complete) << "attempt " << attempt << ": " << after.size() << " bytes";
        EXPECT_EQ(read(u"Config", u"PATH"), CString(u"/old"));
    }
}

// What may stand under a settings file's name on a real desktop. Reading gives the default at once;
// a save is refused, the operator is told once, and the name holds what it held: replacing what could
// not be read would lose it.
TEST_F(PrivateProfile, WhatCannotBeReadIsNeverReplaced) {
    const std::string tooLarge = "[Config]\nPATH=/old\n" + std::string(1 << 20, ';');
    // Nothing opens the other end of the fifo, and /dev/zero has no end, so a plain open or a read
    // to the end would hang the test there.
    struct Case {
        const char* name;
        // Returns void because the ASSERT in the fifo case needs it. That ASSERT leaves only the
        // lambda, not the test.
        std::function<void(const fs::path&)> make;
        DWORD error;
    } cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }, ERROR_ACCESS_DENIED},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, ERROR_WRITE_FAULT},
        {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ERROR_WRITE_FAULT},
        {"large", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << tooLarge; },
         ERROR_WRITE_FAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_folder / (std::string(c.name) + ".ini");
        c.make(path);
        // symlink_status does not follow links, so for zero.ini the type compared is that of the
        // link itself.
        const fs::file_status before = fs::symlink_status(path);
        const CString file = at(path.filename().string());
        // The capture spans the read and both failed saves, so a message repeated by the second
        // save would be found.
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(u"Config", u"PATH", nullptr, file), CString());
        EXPECT_FALSE(WritePrivateProfileStringW(u"Config", u"PATH", u"/new", file));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(WritePrivateProfileStringW(u"Config", u"TITLE", u"Tolvane", file));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("cannot be read"), std::string::npos);
        // The first and last occurrence are at the same place only if the message appears once.
        EXPECT_EQ(told.find("cannot be read"), told.rfind("cannot be read")) << "told twice: " << told;
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
    }
    EXPECT_TRUE(fs::exists(m_folder / "directory.ini" / "inside"));
    EXPECT_EQ(fs::read_symlink(m_folder / "zero.ini"), "/dev/zero");
    EXPECT_EQ(fs::file_size(m_folder / "large.ini"), tooLarge.size());
}

// Root reads any file, so the case runs as an ordinary user; the folder is theirs to write, so that
// only the refusal keeps the file.
TEST_F(PrivateProfile, AFileItsUserMayNotReadIsNeverReplaced) {
    writeRaw("[Config]\nPATH=/old\n");
    // The owner may write the file but not read it, so a save could go through and lose the old
    // content unless the failed read stops it.
    fs::permissions(m_folder / "Tolvane.ini", fs::perms::owner_write);
    orl::test::LetOrdinaryUserWrite(m_folder);
    EXPECT_TRUE(orl::test::AsOrdinaryUser([this] {
        // The conditions run from left to right, so GetLastError is asked straight after the
        // refused save.
        return read(u"Config", u"PATH") == CString() &&
               !WritePrivateProfileStringW(u"Config", u"PATH", u"/new", m_file) &&
               GetLastError() == ERROR_ACCESS_DENIED;
    }));
    EXPECT_EQ(readRaw(), "[Config]\nPATH=/old\n");
}

// A readable file is saved as it was read: CR CR LF is one line end, and the permissions stay.
TEST_F(PrivateProfile, ASaveKeepsWhatItDoesNotChange) {
    writeRaw("[Config]\r\r\nPATH=\"/home/op/scan\"\r\r\nTITLE=Tolvane\r\r\n");
    fs::permissions(m_folder / "Tolvane.ini", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read(u"Config", u"PATH"), CString(u"/home/op/scan"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Config", u"TITLE", u"Station 3", m_file));
    EXPECT_EQ(read(u"Config", u"PATH"), CString(u"/home/op/scan"));
    // The quotes around PATH stay in the file although read drops them, and each CR CR LF has
    // become a single LF.
    EXPECT_EQ(readRaw(), "[Config]\nPATH=\"/home/op/scan\"\nTITLE=Station 3\n");
    EXPECT_EQ(fs::status(m_folder / "Tolvane.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}
