// Thumbnails: made off the page file (a damaged one says why), kept between runs under a key of the
// file's version, and a cache that is damaged, hostile or not the user's own is never trusted.
#include "PageFixtures.h"
#include "PageFolder.h"
#include "ThumbnailCache.h"
#include "ThumbnailMaker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder with the page files under pages. SetUp leaves the cache folder
// unmade, so a test sees how the cache itself creates it.
class Thumbnails : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_folder / "pages"); }

    CPageEntry PageAt(const std::string& name) const {
        const CString path = CString::FromUtf8((m_folder / "pages" / name).string());
        // A file that is not there gets a default version instead of failing, so a test can ask
        // for the thumbnail of a missing page.
        return {1, path, CPageFolder::VersionOf(path).value_or(CFileVersion{}), {}};
    }
    CPageEntry WrittenPage(const std::string& name) const {
        fixtures::WritePage(m_folder / "pages" / name);
        return PageAt(name);
    }
    fs::path CacheFolder() const { return m_folder / "cache" / "thumbnails"; }
    // The one file the cache holds.
    fs::path KeptFile() const { return fs::directory_iterator(CacheFolder())->path(); }

    fixtures::ScratchFolder m_folder;
};

TEST_F(Thumbnails, AKeptThumbnailComesBackOnlyForTheSameVersionOfItsPage) {
    const CThumbnailCache cache(CacheFolder().string());
    ASSERT_TRUE(cache.Enabled());
    const CPageEntry page = WrittenPage("00001.jpg");
    const CThumbnail made = CThumbnailMaker::Make(page);
    ASSERT_TRUE(made.picture);
    EXPECT_LE(std::max(made.picture->m_width, made.picture->m_height), CThumbnailCache::kBox);
    cache.Store(page, *made.picture);
    EXPECT_EQ(fs::status(CacheFolder()).permissions() & fs::perms::all, fs::perms::owner_all);

    const std::unique_ptr<CRasterPage> kept = cache.Load(page);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_width, made.picture->m_width);
    EXPECT_EQ(kept->m_bitCount, made.picture->m_bitCount);
    const std::size_t bytes = static_cast<std::size_t>(kept->m_stride) * kept->m_height;
    EXPECT_EQ(std::memcmp(kept->m_bits.get(), made.picture->m_bits.get(), bytes), 0);

    // Replaced under its name, the page is a new version with no thumbnail kept.
    fixtures::WritePage(m_folder / "pages" / "other.jpg", 300, 400, 20);
    fs::rename(m_folder / "pages" / "other.jpg", m_folder / "pages" / "00001.jpg");
    // PageAt reads the version anew; the entry taken earlier still carries the old one.
    EXPECT_FALSE(cache.Load(PageAt("00001.jpg")));
}

// Starts from a file the cache wrote itself, then puts spoiled contents under the same name, so
// that Load has to refuse the file by what is inside.
TEST_F(Thumbnails, ADamagedOrHostileCacheFileIsIgnored) {
    const CThumbnailCache cache(CacheFolder().string());
    const CPageEntry page = WrittenPage("00001.jpg");
    const CThumbnail made = CThumbnailMaker::Make(page);
    ASSERT_TRUE(made.picture);
    cache.Store(page, *made.picture);
    const fs::path file = KeptFile();
    const std::string good = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto withWord = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    // The width follows the key, whose length is stored after the 8-byte magic.
    std::uint32_t keyLength = 0;
    std::memcpy(&keyLength, good.data() + 8, 4);
    // The magic takes 8 bytes and the length 4: a key of 100 bytes puts the width at 112, the
    // height at 116 and the depth at 120.
    const std::size_t width = 12 + keyLength;
    // 0xFFFFFFF0 is close to the 32-bit limit: adding 24 in 32 bits wraps round to 8, which would
    // look like a small offset. A width of 10 is plausible by itself but no longer agrees with the
    // pixel bytes that follow.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"garbage", std::string(4000, '\x7f')},
        {"huge width", withWord(width, 60000)},
        {"zero height", withWord(width + 4, 0)},
        {"odd depth", withWord(width + 8, 7)},
        {"key length past the file", withWord(8, 0xFFFFFFF0u)},
        {"pixels of another size", withWord(width, 10)},
        {"past the size limit", good + std::string(2 << 20, '\0')},
    };
    for (const auto& c : cases) {
        fixtures::WriteBytes(file, c.bytes);
        EXPECT_FALSE(cache.Load(page)) << c.what;
    }
    fs::remove(file);
    // /dev/zero never reaches an end, so reading it to the end would not return.
    fs::create_symlink("/dev/zero", file);
    EXPECT_FALSE(cache.Load(page)) << "a link to a device";
    fs::remove(file);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a plain
    // open would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(cache.Load(page)) << "a FIFO";
}

TEST_F(Thumbnails, ACacheFolderThatIsNotTheUsersOwnAndPrivateKeepsNothing) {
    fs::create_directories(m_folder / "open");
    fs::permissions(m_folder / "open", fs::perms::all);
    fs::create_directories(m_folder / "real");
    ::chmod((m_folder / "real").c_str(), 0700);
    // The target is a real directory with mode 0700, so the link itself is what has to disable the
    // cache.
    fs::create_directory_symlink(m_folder / "real", m_folder / "link");
    for (const char* folder : {"open", "link"})
        EXPECT_FALSE(CThumbnailCache((m_folder / folder).string()).Enabled()) << folder;
    EXPECT_FALSE(CThumbnailCache("relative/thumbnails").Enabled());

    // A folder that cannot be made costs the thumbnails of the next run, nothing else.
    fixtures::WriteBytes(m_folder / "blocker", "a file where the folder would go");
    // A regular file stands where a parent folder is needed, so the path cannot be created. Store
    // and Load are still called, to show that a disabled cache puts up with both.
    const CThumbnailCache blocked((m_folder / "blocker" / "thumbnails").string());
    EXPECT_FALSE(blocked.Enabled());
    const CPageEntry page = WrittenPage("00001.jpg");
    blocked.Store(page, *CThumbnailMaker::Make(page).picture);
    EXPECT_FALSE(blocked.Load(page));
}

TEST_F(Thumbnails, APageFileThatCannotBeReadGetsAThumbnailThatSaysWhy) {
    fixtures::WritePage(m_folder / "pages" / "whole.jpg");
    std::string jpeg;
    {
        std::ifstream in(m_folder / "pages" / "whole.jpg", std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first 200 bytes of a real JPEG keep its opening marker, so that case is reported as
    // damaged data and not as a wrong format. The same text under .jpg and .tif has to name the
    // format its extension promises.
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"00001.jpg", "", "the file is empty"},
        {"00002.jpg", "plain text, no picture", "it is not a JPEG image"},
        {"00003.tif", "plain text, no picture", "it is not a TIFF image"},
        {"00004.jpg", jpeg.substr(0, 200), "its image data is damaged or cut short"},
    };
    for (const auto& c : cases) {
        fixtures::WriteBytes(m_folder / "pages" / c.name, c.bytes);
        const CThumbnail made = CThumbnailMaker::Make(PageAt(c.name));
        EXPECT_FALSE(made.picture) << c.name;
        EXPECT_EQ(made.problem.ToUtf8(), c.problem) << c.name;
    }
    fs::remove(m_folder / "pages" / "00001.jpg");
    EXPECT_EQ(CThumbnailMaker::Make(PageAt("00001.jpg")).problem.ToUtf8(), "the file is gone");
}

TEST_F(Thumbnails, TheMakerKeepsWhatItMadeForTheNextRun) {
    const CPageEntry first = WrittenPage("00001.jpg");
    CPageEntry second = WrittenPage("00002.tif");
    second.number = 2;
    // Each call builds a new maker and a new cache and destroys the maker on return, so two calls
    // share the cache folder and no object, as two runs of the program would.
    const auto makeAll = [&] {
        CThumbnailMaker maker(CThumbnailCache(CacheFolder().string()), nullptr);
        maker.Want({first, second});
        std::vector<CThumbnail> made;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The maker works in the background, so its results are polled; after 30 seconds the loop
        // gives up and the size check afterwards reports the shortfall.
        while (made.size() < 2 && std::chrono::steady_clock::now() < limit) {
            for (CThumbnail& thumbnail : maker.TakeMade())
                made.push_back(std::move(thumbnail));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return made;
    };
    const std::vector<CThumbnail> made = makeAll();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].page.number, 1);
    EXPECT_TRUE(made[0].picture && made[1].picture);

    // The next run finds them kept: they come back though their files are gone meanwhile.
    fs::remove_all(m_folder / "pages");
    // Both entries still carry the versions read while the files existed, so their keys match what
    // was stored; with the pages gone, the pictures have to come from the cache.
    const std::vector<CThumbnail> kept = makeAll();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].picture && kept[1].picture);
}

} // namespace
