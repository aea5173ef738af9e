// A test fixture with a fresh folder of its own, removed afterwards.
#pragma once

#include <classlib/CString.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test programs that run at once, and tests
        // within one program, in separate folders.
        m_folder = std::filesystem::temp_directory_path() /
                   ("orl-classlib-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that was killed may have left a folder of this
        // name.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    CString at(const std::string& name) const { return CString::FromUtf8((m_folder / name).string()); }
    CString write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the path is handed out.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return at(name);
    }

    std::filesystem::path m_folder;
};
