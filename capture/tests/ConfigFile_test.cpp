/*
 * Checks that string values written through CConfigFile can be read back by section and key, and
 * what happens when the file or its folder is absent. Each test works in a folder of its own under
 * the test temp directory and removes it first, so that files left by an earlier run cannot change
 * the result.
 */
#include "ConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(ConfigFile, MissingFileOrKeyReadsEmpty) {
    const fs::path folder = fs::path(testing::TempDir()) / "config_missing";
    fs::remove_all(folder);
    const CConfigFile config(CString::FromUtf8((folder / "Tolvane.ini").string()));
    EXPECT_EQ(config.ReadString(u"Config", u"PATH"), CString());
}

TEST(ConfigFile, WrittenValuesReadBackAndKeepTheirNeighbours) {
    const fs::path folder = fs::path(testing::TempDir()) / "config_written";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const CConfigFile config(CString::FromUtf8((folder / "Tolvane.ini").string()));
    EXPECT_EQ(config.WriteString(u"Config", u"PATH", u"/home/op/扫描"), 0);
    EXPECT_EQ(config.WriteString(u"Config", u"TITLE", u"Tolvane"), 0);
    // Read only after TITLE was written to the same section: a write that replaced the whole file
    // would lose PATH here.
    EXPECT_EQ(config.ReadString(u"Config", u"PATH"), CString(u"/home/op/扫描"));
    EXPECT_EQ(config.ReadString(u"Config", u"TITLE"), CString(u"Tolvane"));
    fs::remove_all(folder);
}

TEST(ConfigFile, AFailedWriteReportsTheSystemsError) {
    const fs::path folder = fs::path(testing::TempDir()) / "config_no_folder" / "missing";
    // The parent goes too, so two folder levels are missing when the write is tried.
    fs::remove_all(folder.parent_path());
    const CConfigFile config(CString::FromUtf8((folder / "Tolvane.ini").string()));
    EXPECT_NE(config.WriteString(u"Config", u"PATH", u"/x"), 0);
}

} // namespace
