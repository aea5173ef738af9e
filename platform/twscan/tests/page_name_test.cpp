/*
 * Checks how a page name is taken from a fixed-size byte field and how other names are derived
 * from it. A field gives a name when it holds a terminated, non-empty, valid UTF-8 string. From a
 * name, the tests derive the next number and the same number under the other ending, and expect no
 * value where neither can be formed.
 */
#include "PageName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PageName, AcceptsOnlyTerminatedValidUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"/scan/00001.tif", true},
        {"/扫描/00001.tif", true},
        {"/\xF0\x9F\x93\x84.tif", true}, // four-byte form
        {"", false},
        {"/\xC0\xAF.tif", false},         // overlong "/"
        {"/\xE0\x80\xAF.tif", false},     // overlong three-byte form
        {"/\xED\xA0\x80.tif", false},     // a surrogate
        {"/\xF4\x90\x80\x80.tif", false}, // beyond U+10FFFF
        {"/\x80.tif", false},             // a continuation byte alone
        {"/\xE6\x89.tif", false},         // a cut sequence
        {"/\xFF.tif", false},
    };
    for (const Case& c : cases) {
        // The zeroed rest of the field is the terminator, so a case has to stay shorter than 128
        // bytes.
        unsigned char field[128] = {};
        std::memcpy(field, c.bytes.data(), c.bytes.size());
        const auto name = twscan::pageNameFromField(field, sizeof field);
        EXPECT_EQ(name.has_value(), c.valid) << c.bytes;
        if (name) {
            EXPECT_EQ(*name, c.bytes);
        }
    }
}

TEST(PageName, RefusesAFieldWithoutTerminator) {
    unsigned char field[128];
    std::memset(field, 'a', sizeof field);
    EXPECT_FALSE(twscan::pageNameFromField(field, sizeof field));
    // With the last byte as terminator, the longest name that fits is 127 bytes.
    field[127] = 0;
    EXPECT_EQ(twscan::pageNameFromField(field, sizeof field)->size(), 127u);
}

TEST(PageName, TheNameAfterATakenOneCountsItsNumberUp) {
    // Leading zeros are kept, 99999 grows by a digit, and digits in a folder name such as
    // "/scan.2" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/w/00001.tif", "/w/00002.tif"},     {"/w/00009.tif", "/w/00010.tif"},
        {"/w/99999.tif", "/w/100000.tif"},    {"/scan.2/00419.tif", "/scan.2/00420.tif"},
        {"/w/page7", "/w/page8"},
    };
    for (const auto& [taken, next] : cases)
        EXPECT_EQ(twscan::pageNameAfter(taken), std::optional<std::string>(next)) << taken;
    // No digits stand right before the ending here; the 2 of "/w2/" belongs to the folder.
    EXPECT_FALSE(twscan::pageNameAfter("/w/page.tif"));
    EXPECT_FALSE(twscan::pageNameAfter("/w2/.tif"));
}

TEST(PageName, APageKeepsItsNumberUnderItsOtherEnding) {
    // .tif and .jpg swap; another ending, an empty stem or a missing dot gives no name.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/w/00007.tif", "/w/00007.jpg"}, {"/w/00007.jpg", "/w/00007.tif"}, {"/w/00007.png", std::nullopt},
        {"/w/.tif", std::nullopt},        {"tif", std::nullopt},
    };
    for (const auto& [name, other] : cases)
        EXPECT_EQ(twscan::pageNameOtherEnding(name), other) << name;
}

} // namespace
