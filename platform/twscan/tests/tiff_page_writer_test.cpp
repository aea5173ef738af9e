#include "PageFile.h"
#include "ScanTestSupport.h"
#include "TiffPageWriter.h"

#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using twscan::PageFile;
using twscan::PageKind;
using twscan::TiffPageWriter;
using namespace twscan::test;

// A page file and the TIFF writer that fills it, as the library and its helper process share one.
struct PageUnderWay {
    std::unique_ptr<PageFile> file;
    std::unique_ptr<TiffPageWriter> writer;
    twscan::AnnouncedPage announced; // as the helper reports the page

    explicit PageUnderWay(const std::string& path) : file(PageFile::create(path)) {
        if (file)
            writer = std::make_unique<TiffPageWriter>(file->descriptor());
    }
    std::optional<std::string> commit(const std::string& path, std::size_t nameLimit) {
        if (!writer->finish() || !file->seal(announced))
            return std::nullopt;
        return file->commit(path, nameLimit);
    }
};

TEST(TiffPageWriter, BilevelPageIsG4MinIsWhiteWithInkWhereBitsAreSet) {
    ScratchFolder folder;
    const std::string path = folder.pagePath(1);
    PageUnderWay page1(path);
    ASSERT_TRUE(page1.file);
    TiffPageWriter& writer = *page1.writer;
    ASSERT_TRUE(writer.begin(PageKind::Bilevel, 16, 3, 300, 200));
    page1.announced = {PageKind::Bilevel, 16, 3, 0};
    const std::uint8_t rows[3][2] = {{0xFF, 0x00}, {0x0F, 0xF0}, {0x00, 0x01}};
    for (const auto& row : rows)
        ASSERT_TRUE(writer.writeRow(row));
    ASSERT_EQ(page1.commit(path, 128), path);
    EXPECT_GT(writer.busyMilliseconds(), 0.0);

    const TiffPage page = readTiffPage(path);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(page.photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(page.bitsPerSample, 1);
    EXPECT_FLOAT_EQ(page.xDpi, 300);
    EXPECT_FLOAT_EQ(page.yDpi, 200);
    ASSERT_EQ(page.height, 3u);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(page.rows[y], (std::vector<std::uint8_t>{rows[y][0], rows[y][1]})) << y;
}

TEST(TiffPageWriter, PageOfUnknownHeightGrowsWithItsRows) {
    for (const PageKind kind : {PageKind::Bilevel, PageKind::Grey, PageKind::Colour}) {
        ScratchFolder folder;
        PageUnderWay growing(folder.pagePath(1));
        ASSERT_TRUE(growing.writer->begin(kind, 40, std::nullopt, 100, 100));
        growing.announced = {kind, 40, 777, 100};
        std::vector<std::uint8_t> row(twscan::pageRowBytes(kind, 40));
        for (int y = 0; y < 777; ++y) {
            std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(y));
            ASSERT_TRUE(growing.writer->writeRow(row.data()));
        }
        ASSERT_TRUE(growing.commit(folder.pagePath(1), 128));
        const TiffPage page = readTiffPage(folder.pagePath(1));
        ASSERT_TRUE(page.ok);
        ASSERT_EQ(page.height, 777u);
        EXPECT_EQ(page.rows[500][0], static_cast<std::uint8_t>(500));
    }
}

TEST(TiffPageWriter, NothingCarriesThePageNameUntilCommit) {
    ScratchFolder folder;
    {
        PageUnderWay abandoned(folder.pagePath(1));
        ASSERT_TRUE(abandoned.writer->begin(PageKind::Grey, 10, 10, 0, 0));
        const std::vector<std::uint8_t> row(10, 7);
        ASSERT_TRUE(abandoned.writer->writeRow(row.data()));
        // An unnamed temporary, or a hidden one where the file system has none.
        for (const std::string& name : folder.pageFiles())
            EXPECT_EQ(name[0], '.');
    }
    // Abandoned: the temporary file is gone and no page appeared.
    EXPECT_TRUE(folder.pageFiles().empty());
    EXPECT_FALSE(PageFile::create(folder.pagesFolder() + "/missing/00001.tif"));
}

// A number taken meanwhile (another station on the same share), under either ending, is never
// overwritten nor shared: the page takes the next free one, and says which.
std::unique_ptr<PageUnderWay> onePixelRowPage(const std::string& path) {
    auto page = std::make_unique<PageUnderWay>(path);
    const std::vector<std::uint8_t> row(10, 7);
    if (!page->file || !page->writer->begin(PageKind::Grey, 10, 1, 0, 0) || !page->writer->writeRow(row.data()))
        return nullptr;
    page->announced = {PageKind::Grey, 10, 1, 0};
    return page;
}

TEST(PageFile, ATakenNameMakesThePageTakeTheNextFreeNumber) {
    ScratchFolder folder;
    auto writer = onePixelRowPage(folder.pagePath(1));
    ASSERT_TRUE(writer);
    // Number 2 is another station's colour page, kept under the JPEG name only.
    std::ofstream(folder.pagePath(1)) << "another station's page";
    std::ofstream(folder.pagePath(2).replace(folder.pagePath(2).size() - 3, 3, "jpg")) << "another page";
    EXPECT_EQ(writer->commit(folder.pagePath(1), 128), folder.pagePath(3));
    EXPECT_FALSE(std::filesystem::exists(folder.pagePath(2)));
    EXPECT_TRUE(readTiffPage(folder.pagePath(3)).ok);
    EXPECT_FALSE(readTiffPage(folder.pagePath(1)).ok);
    // No free name that fits the caller's field: no page, and nothing left.
    const std::string last = folder.pagePath(99999);
    auto cramped = onePixelRowPage(last);
    ASSERT_TRUE(cramped);
    std::ofstream(last) << "taken";
    EXPECT_FALSE(cramped->commit(last, last.size() + 1));
    cramped.reset();
    EXPECT_EQ(folder.pageFiles().size(), 4u);
}

// A page read ahead goes under the name asked for at its end, in another folder too when the
// operator chose one meanwhile; nothing is left in the first.
TEST(PageFile, PageTakesTheNameAskedForAtItsEnd) {
    ScratchFolder first;
    ScratchFolder chosen;
    auto writer = onePixelRowPage(first.pagePath(1));
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->commit(chosen.pagePath(5), 128), chosen.pagePath(5));
    writer.reset();
    EXPECT_TRUE(readTiffPage(chosen.pagePath(5)).ok);
    EXPECT_EQ(chosen.pageFiles(), std::vector<std::string>{"00005.tif"});
    EXPECT_TRUE(first.pageFiles().empty());
}

} // namespace

namespace {

using twscan::PageFile;
using twscan::PageKind;
using twscan::TiffPageWriter;
using namespace twscan::test;

// A whole grey page of 10 x 4 pixels at 200 dpi, written as the helper writes one, then changed by
// `meddle` before the library seals it.
struct MeddledPage {
    ScratchFolder folder;
    std::unique_ptr<PageFile> file = PageFile::create(folder.pagePath(1));

    explicit MeddledPage(const std::function<void(int)>& meddle) {
        TiffPageWriter writer(file->descriptor());
        const std::vector<std::uint8_t> row(10, 0x40);
        bool written = writer.begin(PageKind::Grey, 10, 4, 200, 200);
        for (int y = 0; y < 4; ++y)
            written = written && writer.writeRow(row.data());
        if (!written || !writer.finish())
            ADD_FAILURE() << "page not written";
        meddle(file->descriptor());
    }
};

void writeAt(int fd, const std::string& bytes, off_t offset) {
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
}

} // namespace

// Only a page file that is the page announced is placed; anything else leaves nothing.
TEST(PageFile, OnlyTheWholePageAnnouncedIsPlaced) {
    const twscan::AnnouncedPage asWritten{PageKind::Grey, 10, 4, 200};
    const auto untouched = [](int) {};
    struct Case {
        const char* what;
        std::function<void(int)> meddle;
        twscan::AnnouncedPage announced;
        bool placed;
    };
    const Case cases[] = {
        {"as announced", untouched, asWritten, true},
        {"other width", untouched, {PageKind::Grey, 11, 4, 200}, false},
        {"other height", untouched, {PageKind::Grey, 10, 5, 200}, false},
        {"other kind", untouched, {PageKind::Colour, 10, 4, 200}, false},
        {"other resolution", untouched, {PageKind::Grey, 10, 4, 300}, false},
        {"cut short", [](int fd) { ASSERT_EQ(ftruncate(fd, 60), 0); }, asWritten, false},
        {"not a page file", [](int fd) { writeAt(fd, "P5 10 4 255\n", 0); }, asWritten, false},
        {"longer than any such page", [](int fd) { writeAt(fd, "x", off_t{8} << 20); }, asWritten, false},
        {"written anew as another page", [](int fd) {
             TiffPageWriter other(fd);
             const std::vector<std::uint8_t> row(10, 0);
             ASSERT_TRUE(other.begin(PageKind::Grey, 10, 1, 200, 200) && other.writeRow(row.data()) && other.finish());
         }, asWritten, false},
    };
    for (const Case& c : cases) {
        MeddledPage page(c.meddle);
        const bool sealed = page.file->seal(c.announced);
        EXPECT_EQ(sealed && page.file->commit(page.folder.pagePath(1), 128).has_value(), c.placed) << c.what;
        EXPECT_EQ(std::filesystem::exists(page.folder.pagePath(1)), c.placed) << c.what;
    }
}

// What the helper still holds cannot change the page once it is reported whole.
TEST(PageFile, HelperCannotChangeThePageOnceSealed) {
    MeddledPage page([](int) {});
    const int helpersCopy = dup(page.file->descriptor());
    ASSERT_TRUE(page.file->seal({PageKind::Grey, 10, 4, 200}));
    EXPECT_LT(pwrite(helpersCopy, "xxxx", 4, 0), 0);
    EXPECT_NE(ftruncate(helpersCopy, 0), 0);
    EXPECT_EQ(mmap(nullptr, 4096, PROT_WRITE, MAP_SHARED, helpersCopy, 0), MAP_FAILED);
    close(helpersCopy);
    ASSERT_TRUE(page.file->commit(page.folder.pagePath(1), 128));
    const TiffPage placed = readTiffPage(page.folder.pagePath(1));
    ASSERT_TRUE(placed.ok);
    EXPECT_EQ(placed.rows[3][9], 0x40);

    // A helper that keeps the memory mapped for writing could change it after the check: refused.
    MeddledPage mapped([](int) {});
    void* map = mmap(nullptr, 4096, PROT_WRITE, MAP_SHARED, mapped.file->descriptor(), 0);
    ASSERT_NE(map, MAP_FAILED);
    EXPECT_FALSE(mapped.file->seal({PageKind::Grey, 10, 4, 200}));
    munmap(map, 4096);
    EXPECT_FALSE(mapped.file->commit(mapped.folder.pagePath(1), 128));
}
