// The strip's model: what the folder listing counts as pages, and how a new listing changes the
// pages shown.
#include "PageFixtures.h"
#include "PageFolder.h"
#include "PageList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<CPageEntry>& pages) {
    std::vector<std::string> names;
    for (const CPageEntry& page : pages)
        names.push_back(fs::path(page.path.ToUtf8()).filename().string());
    return names;
}

CPageEntry Page(int number, const char16_t* ending = u"jpg", std::int64_t size = 1) {
    CString path;
    path.Format(u"/w/%05d.%s", number, ending);
    return {number, path, {1, static_cast<std::uint64_t>(number), size, 0, 0}, {}};
}

TEST(PageFolder, ListsOnlyRegularPageFilesInPageOrderOneANumber) {
    const fixtures::ScratchFolder folder;
    for (const char* name : {"00010.jpg", "00002.tif", "00003.tif", "00003.jpg", "123456.tif"})
        fixtures::WriteBytes(folder / name, "x");
    // Temporaries, other files, a link, a folder and a FIFO under a page's name are no pages.
    for (const char* name : {".~host~1~0~00004.jpg", "notes.txt", "0005.jpg", "00006.png", "00007.TIF"})
        fixtures::WriteBytes(folder / name, "x");
    fs::create_symlink(folder / "00010.jpg", folder / "00008.jpg");
    fs::create_directory(folder / "00009.tif");
    ASSERT_EQ(::mkfifo((folder / "00011.jpg").c_str(), 0600), 0);

    const std::vector<CPageEntry> pages = CPageFolder::List(folder.Text());
    EXPECT_EQ(Names(pages), (std::vector<std::string>{"00002.tif", "00003.jpg", "00010.jpg", "123456.tif"}));
    EXPECT_EQ(pages[2].number, 10);
    EXPECT_EQ(pages[2].path, folder.Text() + u"/00010.jpg");
    EXPECT_TRUE(CPageFolder::List(folder.Text() + u"/missing").empty());
}

TEST(PageFolder, AFileReplacedUnderItsNameIsANewVersion) {
    const fixtures::ScratchFolder folder;
    fixtures::WriteBytes(folder / "00001.jpg", "first");
    const CFileVersion before = CPageFolder::List(folder.Text()).at(0).version;
    fixtures::WriteBytes(folder / "other", "first");
    fs::rename(folder / "other", folder / "00001.jpg");
    EXPECT_NE(CPageFolder::List(folder.Text()).at(0).version, before);
    EXPECT_FALSE(CPageFolder::VersionOf(folder.Text() + u"/missing.jpg"));
}

TEST(PageList, ListingsBringPagesInAndOutInTheirPlaces) {
    using Clock = CPageList::Clock;
    CPageList list;
    list.Reset({Page(1), Page(3), Page(5)});
    const auto earlier = Clock::now();

    // A page another station wrote joins in its place; a page deleted from outside leaves.
    EXPECT_TRUE(list.Merge({Page(1), Page(2), Page(3)}, earlier));
    EXPECT_EQ(Names(list.Entries()), (std::vector<std::string>{"00001.jpg", "00002.jpg", "00003.jpg"}));
    EXPECT_FALSE(list.Merge({Page(1), Page(2), Page(3)}, Clock::now()));

    // A page stored by this station after a listing began is not taken out by that listing.
    EXPECT_EQ(list.Add(Page(7)), 3);
    EXPECT_FALSE(list.Merge({Page(1), Page(2), Page(3)}, earlier));
    EXPECT_EQ(list.IndexOf(7), 3);
    // Nor by a listing that found its file but holds it back, as it found it only once.
    EXPECT_FALSE(list.Merge({Page(1), Page(2), Page(3)}, Clock::now(), {7}));
    EXPECT_EQ(list.IndexOf(7), 3);
    EXPECT_TRUE(list.Merge({Page(1), Page(2), Page(3)}, Clock::now()));
    EXPECT_EQ(list.IndexOf(7), -1);

    // A changed file takes its new version; the station's own page replaces its number's TIFF.
    EXPECT_TRUE(list.Merge({Page(1), Page(2, u"jpg", 99), Page(3)}, Clock::now()));
    EXPECT_EQ(list.Entries()[1].version.size, 99);
    EXPECT_EQ(list.Add(Page(2, u"tif")), 1);
    EXPECT_EQ(list.Count(), 3);

    list.Remove({list.Entries()[0].path});
    EXPECT_EQ(Names(list.Entries()), (std::vector<std::string>{"00002.tif", "00003.jpg"}));
}

} // namespace
