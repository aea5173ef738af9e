/*
 * Checks the library's Win32-style calls for files, special folders, module names, text
 * conversion, GUID text and threads by their real effects on the system. Failing calls are often
 * paired with GetLastError, which has to be read straight after the call, before another one can
 * replace it. The file tests stay inside the fixture's folder. The folder test points HOME and the
 * XDG variables into it and puts them back at the end, since the environment belongs to the whole
 * process. The thread reports back through an atomic.
 */
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CString.h>
#include <classlib/Win32Api.h>

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileCalls : public TempFolderTest {
protected:
    // A file that can't be opened reads as an empty string, so compare with non-empty text when
    // the file has to exist.
    static std::string contentOf(const CString& path) {
        std::ifstream in(path.ToUtf8(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(FileCalls, CreateCopyDeleteAndTestPaths) {
    const CString scan = at("扫描");
    EXPECT_TRUE(CreateDirectoryW(scan, nullptr));
    EXPECT_FALSE(CreateDirectoryW(scan, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The parent "a" does not exist: one level is made per call, and the error differs from that
    // of a folder already there.
    EXPECT_FALSE(CreateDirectoryW(at("a/b"), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(PathIsDirectoryW(scan));
    EXPECT_TRUE(PathFileExistsW(scan));

    const CString tif = scan + u"/00001.tif";
    const CString jpg = scan + u"/00001.jpg";
    std::ofstream(tif.ToUtf8()) << "tiff data";
    EXPECT_FALSE(PathIsDirectoryW(tif));
    std::ofstream(jpg.ToUtf8()) << "jpeg data";
    // TRUE forbids overwriting. The target must keep its old bytes, which is why the two files
    // start with different contents.
    EXPECT_FALSE(CopyFileW(tif, jpg, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(contentOf(jpg), "jpeg data");
    EXPECT_TRUE(CopyFileW(tif, jpg, FALSE));
    EXPECT_EQ(contentOf(jpg), "tiff data");
    EXPECT_FALSE(CopyFileW(at("absent"), jpg, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A FIFO is refused at once rather than waited on for a writer.
    ASSERT_EQ(::mkfifo(at("fifo").ToUtf8().c_str(), 0644), 0);
    EXPECT_FALSE(CopyFileW(at("fifo"), scan + u"/copy", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileW(tif));
    EXPECT_FALSE(PathFileExistsW(tif));
    EXPECT_FALSE(DeleteFileW(tif));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(scan));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Nothing but the two page files was left behind by the copies.
    EXPECT_EQ(std::distance(fs::directory_iterator(scan.ToUtf8()), fs::directory_iterator()), 1);
}

TEST_F(FileCalls, PersonalFolderFollowsXdg) {
    WCHAR path[MAX_PATH];
    ::setenv("XDG_DOCUMENTS_DIR", (m_folder / "Docs").c_str(), 1);
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(CString(path), at("Docs"));

    ::unsetenv("XDG_DOCUMENTS_DIR");
    // The values are copied into strings because a later setenv or unsetenv may invalidate what
    // getenv returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("HOME", m_folder.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE));
    // With neither the variable nor user-dirs.dirs present, the answer falls back to Documents
    // under HOME. FALSE asks for the name only, so the folder need not exist.
    EXPECT_EQ(CString(path), at("Documents"));
    fs::create_directories(m_folder / ".config");
    std::ofstream(m_folder / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                           << "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n";
    // The entry in user-dirs.dirs now wins over the fallback, with $HOME expanded and the quotes
    // removed. TRUE also asks for the folder to be made.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(CString(path), at("文档"));
    EXPECT_TRUE(fs::is_directory(m_folder / "文档"));

    // The application-data folder is the configuration folder: ~/.config, else $XDG_CONFIG_HOME.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(CString(path), at(".config"));
    ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
    // The variable wins even though .config exists by now.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(CString(path), at("config"));
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
    // An empty string stands for "was not set", in which case the variable stays unset.
    if (!oldConfig.empty())
        ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

TEST(Win32, ModuleFileNameIsTheProgramAndCutsLikeWin32) {
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    CString file(path);
    // Keeps what follows the last slash: for "/b/classlib_Win32Api_test", 25 units with the slash
    // at index 2, Right gets 25 - 2 - 1 = 22.
    EXPECT_EQ(file.Right(file.GetLength() - file.ReverseFind(u'/') - 1), CString(u"classlib_Win32Api_test"));
    WCHAR small[5];
    // Five units hold four characters and the terminator. A cut is reported by returning the
    // buffer size itself, so a result equal to the size means the name is incomplete.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[4], 0);
    // A library's module state names the library's own file.
    static AFX_MODULE_STATE state(TRUE);
    EXPECT_EQ(GetModuleFileNameW(state.m_hCurrentInstanceHandle, path, MAX_PATH), n);
}

TEST(Win32, WideToMultiByteFillsAFixedField) {
    char field[128];
    CString name(u"/home/op/扫描/00001.tif");
    // A length of -1 means the input ends at its terminator, which is then converted and counted
    // too; hence the + 1 below. CP_ACP has to give UTF-8 here.
    int n = WideCharToMultiByte(CP_ACP, 0, name, -1, field, sizeof field, nullptr, nullptr);
    EXPECT_EQ(n, static_cast<int>(name.ToUtf8().size() + 1));
    EXPECT_STREQ(field, name.ToUtf8().c_str());
    // With no buffer and size 0 the call only reports the bytes needed.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr), n);
    // Too long: whole characters only, and a failure to report.
    char small[8] = {};
    CString wide(u"扫描扫描");
    // Each of these characters takes three bytes in UTF-8, so all four need 13 with the
    // terminator. Eight bytes have room for two whole ones, 6 bytes; a third would end at byte 9.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, small, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small, 6), "扫描");
}

TEST(Win32, GuidTextHasThirtyNineUnits) {
    const GUID tiff = {0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    WCHAR text[39];
    // Two braces, 32 hex digits and four hyphens make 38 units, and the terminator makes 39. A
    // buffer of 38 is therefore one short and yields 0.
    EXPECT_EQ(StringFromGUID2(tiff, text, 39), 39);
    EXPECT_EQ(CString(text), CString(u"{557CF405-1A04-11D3-9A73-0000F81EF32E}"));
    EXPECT_EQ(StringFromGUID2(tiff, text, 38), 0);
}

namespace {
// Written by the new thread and polled by the test, hence atomic. Zero means "not run yet", so the
// argument passed must not be zero.
std::atomic<int> g_threadRan{0};
DWORD threadBody(LPVOID parameter) {
    g_threadRan = *static_cast<int*>(parameter);
    return 0;
}
} // namespace

TEST(Win32, ThreadRunsDetachedAndTicksAdvance) {
    // Static, because the thread may still read it after the test has given up waiting and
    // returned.
    static int argument = 42;
    DWORD id = 0;
    DWORD t0 = GetTickCount();
    HANDLE thread = CreateThread(nullptr, 0, threadBody, &argument, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // Waits about a second at most, 500 times 2 ms, and stops as soon as the thread has stored its
    // value.
    for (int i = 0; i < 500 && g_threadRan == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(g_threadRan, 42);
    EXPECT_TRUE(CloseHandle(thread));
    // The first close used the handle up, so a second one has to be refused.
    EXPECT_FALSE(CloseHandle(thread));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF6 to 10 it is 20.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - t0), 20u);
    EXPECT_EQ(CreateThread(nullptr, 0, threadBody, &argument, CREATE_SUSPENDED, nullptr), nullptr);
}
