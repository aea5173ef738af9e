// Start-up: the working folder from the argument, "PATH" or the default scan folder, and the
// configuration file's keys.
#include "Station.h"

#include "OrlCaptureToolDoc.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

using Startup = StationTest;

// Sets up folders and configuration keys, calls Start(), then reads the outcome from the
// document's work path, the window title and the disk. The argument wins over PATH, and PATH over
// the default folder. A folder that loses must leave no trace: the tests check that an ignored
// PATH is not created, nor the default folder when PATH is used.
CString Caption(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text;
}

TEST_F(Startup, FirstStartCreatesTheDefaultFolderAndWritesPathAndTitle) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fs::is_directory(DefaultScanFolder()));
    EXPECT_EQ(IniValue(u"PATH"), DefaultScanFolder().string());
    EXPECT_EQ(IniValue(u"TITLE"), "Tolvane");
    EXPECT_EQ(Caption(Frame()), CString(u"Tolvane"));
    EXPECT_EQ(Doc()->GetWorkPath(), CString::FromUtf8(DefaultScanFolder().string()));
    EXPECT_TRUE(Frame()->GetWidget()->isMaximized());
}

TEST_F(Startup, AFolderArgumentIsUsedAndLeavesPathAlone) {
    const fs::path folder = Root() / "chosen";
    fs::create_directories(folder);
    WriteIni(u"PATH", "/nowhere/else");
    WriteIni(u"TITLE", "Station 7");
    ASSERT_TRUE(Start({folder.string()}));
    EXPECT_EQ(Doc()->GetWorkPath(), CString::FromUtf8(folder.string()));
    EXPECT_EQ(IniValue(u"PATH"), "/nowhere/else");
    EXPECT_FALSE(fs::exists("/nowhere/else"));
    EXPECT_EQ(Caption(Frame()), CString(u"Station 7"));
}

TEST_F(Startup, AMissingFolderOrAFileAsArgumentEndsWithoutAWindow) {
    const fs::path file = Root() / "page.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Start() sees it.
    std::ofstream(file) << "x";
    for (const fs::path& argument : {Root() / "missing", file}) {
        // Must exist before Start(), because the message box comes up inside that call and waits
        // for its answer.
        ModalAnswer answer(ModalAnswer::PressOk);
        EXPECT_FALSE(Start({argument.string()}));
        EXPECT_TRUE(answer.Seen());
        EXPECT_TRUE(answer.Texts().contains(QStringLiteral("参数有误或指定路径不存在")));
        EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    }
    // A bad argument does not fall back to PATH or the default folder, so the disk stays as it
    // was.
    EXPECT_FALSE(fs::exists(IniFile()));
    EXPECT_FALSE(fs::exists(DefaultScanFolder()));
}

TEST_F(Startup, APathNamingAMissingFolderGetsItCreated) {
    // None of the three levels exists yet, so the parents have to be created too.
    const fs::path folder = Root() / "a" / "b" / "pages";
    WriteIni(u"PATH", folder.string());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Doc()->GetWorkPath(), CString::FromUtf8(folder.string()));
    EXPECT_FALSE(fs::exists(DefaultScanFolder()));
}

} // namespace
