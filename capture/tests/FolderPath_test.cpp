/*
 * Checks that creating a folder path makes each missing parent and answers 1 when nothing is left
 * to do, and that the default scan folder follows XDG_DOCUMENTS_DIR. The path cases build real
 * trees below gtest's temporary folder and delete them at the end.
 */
#include "FolderPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path FreshFolder(const char* name) {
    const fs::path folder = fs::path(testing::TempDir()) / name;
    // Clears what an aborted run left. The folder is not made again, so the root itself counts
    // among the missing parents.
    fs::remove_all(folder);
    return folder;
}

TEST(CreateFolderPath, CreatesEveryMissingParent) {
    const fs::path root = FreshFolder("folder_path_parents");
    const fs::path leaf = root / "a" / "b c" / "扫描";
    EXPECT_EQ(CreateFolderPath(CString::FromUtf8(leaf.string())), 1);
    EXPECT_TRUE(fs::is_directory(leaf));
    // Again, and with a trailing separator: nothing to do, still 1.
    EXPECT_EQ(CreateFolderPath(CString::FromUtf8(leaf.string() + "/")), 1);
    fs::remove_all(root);
}

TEST(CreateFolderPath, AFileInTheWayIsLeftAlone) {
    const fs::path root = FreshFolder("folder_path_file");
    fs::create_directories(root);
    {
        std::FILE* f = std::fopen((root / "file").c_str(), "w");
        std::fclose(f);
    }
    // The answer is 1 here too, although no folder can exist below a regular file.
    EXPECT_EQ(CreateFolderPath(CString::FromUtf8((root / "file" / "sub").string())), 1);
    EXPECT_TRUE(fs::is_regular_file(root / "file"));
    fs::remove_all(root);
}

TEST(DefaultScanFolder, LiesInTheDocumentsFolder) {
    setenv("XDG_DOCUMENTS_DIR", "/docs", 1);
    EXPECT_EQ(GetDefaultScanFolder(), CString(u"/docs/My Pictures/scan"));
    unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace
