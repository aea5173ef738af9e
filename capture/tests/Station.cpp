/*
 * Runs the capture program inside a test, against a scratch home folder and a scanner double.
 * SetUp points the environment at that folder before a test calls Start, since InitInstance runs
 * under whatever paths are set by then. Commands travel as window messages and a scan runs on its
 * own thread, so the helpers turn the Qt event loop to let results arrive. TearDown ends the scan
 * first, then the worker, then removes the files.
 */
#include "Station.h"

#include "ConfigFile.h"
#include "OrlCaptureTool.h"
#include "ScanThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

void StationTest::SetUp() {
    // The process id keeps test programs running side by side out of each other's folders.
    m_root = fs::path(testing::TempDir()) / ("station_" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "home");
    fs::create_directories(m_root / "config");
    setenv("HOME", (m_root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    // Thumbnails are kept under the scratch home.
    unsetenv("XDG_CACHE_HOME");
    fs::remove(IniFile());
    FakeScanner::Install();
}

void StationTest::TearDown() {
    PumpUntil([] { return !ScanThreadRunning(); });
    // A test ends without the program's exit, which would join the worker's thread.
    theApp.m_scanWorker.Stop();
    fs::remove(IniFile());
    // The strip's thumbnail maker may still be writing into the cache of the test's home: the
    // folder goes once nothing is written into it any more.
    std::error_code error;
    // Tries for about two seconds, 100 times 20 ms, with the overload that reports an error
    // instead of throwing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::remove_all(m_root, error);
        if (!error)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The last try uses the throwing overload, so a folder that still cannot be removed does not
    // stay unnoticed.
    fs::remove_all(m_root);
}

BOOL StationTest::Start(const std::vector<std::string>& args) {
    theApp.m_arguments.clear();
    for (const std::string& arg : args)
        theApp.m_arguments.push_back(CString::FromUtf8(arg));
    const BOOL started = theApp.InitInstance();
    QApplication::processEvents();
    return started;
}

CMainFrame* StationTest::Frame() const {
    return GetMainFrame();
}

COrlCaptureToolDoc* StationTest::Doc() const {
    return Frame() ? Frame()->GetCaptureDoc() : nullptr;
}

void StationTest::Command(UINT id) {
    Frame()->SendMessage(WM_COMMAND, id, 0);
    QApplication::processEvents();
}

void StationTest::Scan() {
    Command(ID_SCAN);
    PumpUntil([] { return !ScanThreadRunning(); });
    QApplication::processEvents();
}

CString StationTest::Pane(int index) const {
    return Frame()->m_wndStatusBar.GetPaneText(index);
}

fs::path StationTest::DefaultScanFolder() const {
    return m_root / "home" / "Documents" / "My Pictures" / "scan";
}

fs::path StationTest::IniFile() {
    return fs::path(GetIniPath().ToUtf8());
}

std::string StationTest::IniValue(const char16_t* key) {
    return CConfigFile(GetIniPath()).ReadString(u"Config", key).ToUtf8();
}

void StationTest::WriteIni(const char16_t* key, const std::string& value) {
    CConfigFile(GetIniPath()).WriteString(u"Config", key, CString::FromUtf8(value));
}

std::vector<std::string> StationTest::Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing folder yields an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string StationTest::Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns quietly on a timeout, so the caller has to check the outcome itself. A condition that is
// already true handles no events, which is why Scan turns the loop once more afterwards.
void StationTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}
