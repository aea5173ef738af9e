// UTF-16 to UTF-8 for the operating system, and the check of UTF-8 from outside.
#include "base/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

using orl::Utf8Text;

TEST(Utf8Text, WellFormedUtf16BecomesUtf8AndAnUnpairedSurrogateNothing) {
    EXPECT_EQ(Utf8Text::FromUtf16(u"scan/00001.tif"), std::optional<std::string>("scan/00001.tif"));
    EXPECT_EQ(Utf8Text::FromUtf16(u"扫描/é/\U0001F600"), std::optional<std::string>("扫描/é/\U0001F600"));
    // The three cases are a high surrogate alone, a low surrogate after a letter and a high one
    // followed by a letter. The last literal is split in two because a hex escape takes in all the
    // hex digits after it, and `b` is one.
    for (const std::u16string& bad : {std::u16string(1, u'\xD800'), std::u16string(u"a\xDC00"),
                                     std::u16string(u"\xD83D" u"b")})
        EXPECT_FALSE(Utf8Text::FromUtf16(bad));
    // Append cannot refuse as FromUtf16 does: a surrogate is replaced by U+FFFD, whose UTF-8 form
    // is EF BF BD.
    std::string substituted;
    Utf8Text::Append(substituted, 0xD800);
    EXPECT_EQ(substituted, "\xEF\xBF\xBD");
}

TEST(Utf8Text, OnlyWellFormedUtf8IsValid) {
    // The last one is U+10FFFF, the highest code point there is.
    for (const char* good : {"", "00001.tif", "扫描", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(Utf8Text::IsValid(good)) << good;
    // In order: a stray continuation byte, a slash in overlong two-byte and three-byte form, the
    // surrogate U+D800, U+110000, a sequence cut short, a five-byte form, and a lead byte followed
    // by `(`.
    for (const char* bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x89",
                            "\xF8\x88\x80\x80\x80", "a\xC3(b"})
        EXPECT_FALSE(Utf8Text::IsValid(bad)) << bad;
}

TEST(Utf8Text, WellFormedUtf8BecomesUtf16AndAnythingElseNothing) {
    EXPECT_EQ(Utf8Text::ToUtf16("扫描/é/\U0001F600"), std::optional<std::u16string>(u"扫描/é/\U0001F600"));
    // Empty text is a success with an empty string, distinct from the empty optional of a failure.
    EXPECT_EQ(Utf8Text::ToUtf16(""), std::optional<std::u16string>(u""));
    for (const char* bad : {"\x80", "\xED\xA0\x80", "a\xC3(b"})
        EXPECT_FALSE(Utf8Text::ToUtf16(bad)) << bad;
}

} // namespace
