// A fixture that starts the capture program in this process with a scratch home folder, a fresh
// Tolvane.ini beside the test program and the scanning library's double in place.
#pragma once

#include "FakeScanner.h"
#include "MainFrm.h"
#include "ModalAnswer.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "Resource.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class StationTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // InitInstance with these command-line arguments.
    BOOL Start(const std::vector<std::string>& args = {});
    CMainFrame* Frame() const;
    COrlCaptureToolDoc* Doc() const;
    // As a menu item or toolbar button sends it.
    void Command(UINT id);
    // The scan command, then waits until the worker has ended and its messages are handled.
    void Scan();
    CString Pane(int index) const;

    std::filesystem::path Root() const { return m_root; }
    std::filesystem::path DefaultScanFolder() const;
    static std::filesystem::path IniFile();
    static std::string IniValue(const char16_t* key);
    static void WriteIni(const char16_t* key, const std::string& value);
    // Names of the entries of a folder, sorted.
    static std::vector<std::string> Entries(const std::filesystem::path& folder);
    static std::string Contents(const std::filesystem::path& file);
    static void PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

private:
    std::filesystem::path m_root;
};
