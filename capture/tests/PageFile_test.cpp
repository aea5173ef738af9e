/*
 * Pins down how page numbers turn into file names and back, which names count as pages, and when a
 * number is in use. The name cases work on text alone, while the last one needs real files in a
 * scratch folder.
 */
#include "PageFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PageFile, NamesHoldFiveDigitsAtLeast) {
    EXPECT_EQ(CPageFile::TiffName(CString(u"/w"), 1), CString(u"/w/00001.tif"));
    // A separator is added even after a trailing one, hence the double slash.
    EXPECT_EQ(CPageFile::TiffName(CString(u"/w/"), 42), CString(u"/w//00042.tif"));
    EXPECT_EQ(CPageFile::TiffName(CString(u"/w"), 1234567), CString(u"/w/1234567.tif"));
    EXPECT_EQ(CPageFile::JpegName(CString(u"/w/00002.tif")), CString(u"/w/00002.jpg"));
    // The dot in the folder's name must not be mistaken for the start of the ending.
    EXPECT_EQ(CPageFile::NumberOf(CString(u"/w.2/00042.jpg")), 42);
    EXPECT_EQ(CPageFile::NumberOf(CString(u"/w/1234567.tif")), 1234567);
    // Zero means no page number. The last name has eleven digits, more than a 32-bit int can hold.
    for (const char16_t* other : {u"/w/notes.txt", u"/w/.~host~1~0~00001.jpg", u"/w/12345678901.tif"})
        EXPECT_EQ(CPageFile::NumberOf(CString(other)), 0) << CString(other).ToUtf8();
}

TEST(PageFile, RecognisesOnlyTheNamesTheWorkerWrites) {
    for (const char16_t* name : {u"00001.tif", u"00002.jpg", u"123456.tif"})
        EXPECT_TRUE(CPageFile::IsPageFileName(CString(name))) << CString(name).ToUtf8();
    // Each name breaks the pattern in one way, such as four digits instead of five, a foreign
    // ending or a capital one.
    for (const char16_t* name : {u"0001.tif", u"00001.png", u"a0001.tif", u"00001.tiff", u"00001.part.jpg",
                                 u"notes.txt", u".tif", u"00001.TIF"})
        EXPECT_FALSE(CPageFile::IsPageFileName(CString(name))) << CString(name).ToUtf8();
}

TEST(PageFile, ANumberIsTakenByEitherEnding) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "page_file_taken";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "00001.jpg") << "x";
    std::ofstream(folder / "00002.tif") << "x";
    const CString path = CString::FromUtf8(folder.string());
    EXPECT_TRUE(CPageFile::NumberTaken(path, 1));
    EXPECT_TRUE(CPageFile::NumberTaken(path, 2));
    EXPECT_FALSE(CPageFile::NumberTaken(path, 3));
    std::filesystem::remove_all(folder);
}

} // namespace
