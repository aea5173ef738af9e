// The application object: the command line's switches and file name, and the recent-file list kept
// in an ini file under the XDG configuration folder, in a folder named by the registry key.
#include <classlib/CWinApp.h>
#include <classlib/CWnd.h>

#include "QtTestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"ProfileTest") {}
};

// One object serves all tests here, so what a test sets on it, such as the registry key, is still
// set for the tests after it.
CTestApp theApp;

} // namespace

TEST(Application, CommandLineTakesTheFirstArgumentThatIsNotASwitchAsTheFile) {
    struct Case {
        std::vector<CString> arguments;
        int command;
        CString file;
    };
    // A leading hyphen marks a switch, a leading slash does not: "/scans/" is a path. In the third
    // row "-x" is skipped, "/scans/" is taken and "/other" is ignored.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, u""},
        {{u"-embedding"}, CCommandLineInfo::FileNew, u""},
        {{u"-x", u"/scans/", u"/other"}, CCommandLineInfo::FileOpen, u"/scans/"},
        {{u"扫描"}, CCommandLineInfo::FileOpen, u"扫描"},
    };
    for (const Case& c : cases) {
        // The list holds no program name; its first entry is already a real argument.
        theApp.m_arguments = c.arguments;
        CCommandLineInfo info;
        theApp.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

TEST(Application, RecentFilesSurviveInTheIniOfTheRegistryKeyFolder) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    theApp.SetRegistryKey(u"Local AppWizard-Generated Applications");
    theApp.LoadStdProfileSettings(4);
    // Four entries are kept, newest first. After "/e" they are /e, /d, /c, /b; adding "/B" gives
    // /B, /e, /d, /c, so File4 is "/c".
    for (LPCWSTR path : {u"/a", u"/b", u"/c", u"/d", u"/e", u"/B"})
        theApp.AddToRecentFileList(path);
    theApp.ExitInstance();

    QString ini = config.filePath("Local AppWizard-Generated Applications/ProfileTest.ini");
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(theApp.GetProfileString(u"Recent File List", u"File1"), u"/B");
    EXPECT_EQ(theApp.GetProfileString(u"Recent File List", u"File2"), u"/e");
    EXPECT_EQ(theApp.GetProfileString(u"Recent File List", u"File4"), u"/c");

    // Loading again starts from the stored entries, so "/new" moves "/B" from File1 to File2.
    theApp.LoadStdProfileSettings(4);
    theApp.AddToRecentFileList(u"/new");
    theApp.ExitInstance();
    EXPECT_EQ(theApp.GetProfileString(u"Recent File List", u"File2"), u"/B");
    EXPECT_EQ(theApp.GetProfileInt(u"Settings", u"Missing", 7), 7u);
}

TEST(Application, ClosingTheMainWindowEndsTheMessageLoop) {
    testApplication();
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100),
                              nullptr, 0));
    theApp.m_pMainWnd = &main;
    // Posted, not sent: the message waits until exec runs. Closing earlier would ask the loop to
    // quit before it had started, and that request would be lost.
    main.PostMessage(WM_CLOSE);
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    // Should closing not end the loop, the guard quits it after five seconds, so the test fails
    // instead of hanging.
    guard.start(5000);
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    // The application must drop its pointer when the window goes, as `main` is a local that ends
    // with this test.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(main.GetSafeHwnd(), nullptr);
}
