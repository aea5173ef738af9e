// Following the working folder: pages written from outside join, pages deleted leave, and a file
// still being written is held back until it holds still.
#include "FolderWatcher.h"
#include "PageFixtures.h"
#include "PageFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// For a given number only the size varies, so two entries of one number are different versions
// exactly when their sizes differ.
CPageEntry Page(int number, std::int64_t size) {
    CString path;
    path.Format(u"/w/%05d.jpg", number);
    return {number, path, {1, static_cast<std::uint64_t>(number), size, 0, 0}, {}};
}

// The size alone tells which version of a page was chosen, for instance 10 for the shown one and
// 30 for its rewrite.
std::vector<std::int64_t> Sizes(const std::vector<CPageEntry>& pages) {
    std::vector<std::int64_t> sizes;
    for (const CPageEntry& page : pages)
        sizes.push_back(page.version.size);
    return sizes;
}

TEST(FolderWatcher, APageIsOfferedOnceTwoListingsFoundItUnchanged) {
    struct Case {
        const char* what;
        std::vector<CPageEntry> before, offered, found;
        std::vector<std::int64_t> settled;
        std::set<int> waiting;
    };
    // `before` is the previous listing, `offered` the pages already shown and `found` the new
    // listing. In the rewriting case page 1 went from size 10 to 30, so the offered 10 is kept and
    // number 1 is reported as waiting. A new page that grew from 10 to 20 has no offered version
    // to fall back on, so it only waits.
    const std::vector<Case> cases = {
        {"new and still", {Page(1, 10)}, {}, {Page(1, 10)}, {10}, {}},
        {"new, still growing", {Page(1, 10)}, {}, {Page(1, 20)}, {}, {1}},
        {"first seen", {}, {}, {Page(1, 10)}, {}, {1}},
        {"shown, being rewritten: the shown version stays", {Page(1, 10)}, {Page(1, 10)}, {Page(1, 30)}, {10}, {1}},
        {"gone", {Page(1, 10)}, {Page(1, 10)}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        std::set<int> waiting;
        EXPECT_EQ(Sizes(CFolderWatcher::Settled(c.found, c.before, c.offered, waiting)), c.settled) << c.what;
        EXPECT_EQ(waiting, c.waiting) << c.what;
    }
}

// Waits, as long as a loaded machine may take, for a listing that satisfies `done`.
bool ListingArrives(CFolderWatcher& watcher, const std::function<bool(const CFolderListing&)>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        // A listing that does not satisfy the condition is dropped and polling goes on, so
        // intermediate states do not fail the test.
        if (const std::optional<CFolderListing> listing = watcher.TakeListing(); listing && done(*listing))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(FolderWatcher, PagesWrittenAndDeletedFromOutsideAreListed) {
    const fixtures::ScratchFolder folder;
    fixtures::WriteBytes(folder / "00001.jpg", "shown at start");
    CFolderWatcher watcher(nullptr);
    // The starting list is taken before the second page exists, so that page can only arrive
    // through the watcher's own later listings.
    watcher.Watch(folder.Text(), CPageFolder::List(folder.Text()));

    fixtures::WriteBytes(folder / "00002.jpg", "from another station");
    fixtures::WriteBytes(folder / "notes.txt", "no page");
    // Exactly two pages also shows that notes.txt was not counted.
    ASSERT_TRUE(ListingArrives(watcher, [](const CFolderListing& listing) { return listing.pages.size() == 2; }));

    std::filesystem::remove(folder / "00001.jpg");
    ASSERT_TRUE(ListingArrives(watcher, [](const CFolderListing& listing) {
        return listing.pages.size() == 1 && listing.pages[0].number == 2;
    }));
}

} // namespace
