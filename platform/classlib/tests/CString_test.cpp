/*
 * Checks the string class, its printf-style formatting and the string array by comparing results
 * with literal values. Text is held as UTF-16, and the narrow strings passed in or out are UTF-8,
 * so the tests go back and forth between the two and QString. Positions and lengths count UTF-16
 * units. Bad positions, missing format arguments and bad array indices have defined, harmless
 * results here, and the tests pin those down along with the ordinary cases. Each test builds its
 * own objects, so the order in which they run does not matter.
 */
#include <classlib/CString.h>
#include <classlib/CStringArray.h>

#include <QString>
#include <gtest/gtest.h>

TEST(CString, UsesUtf16AndConvertsAtTheBoundary) {
    CString s(u"扫描 scan");
    // Two Chinese characters, a space and four letters make 7 units, though the same text takes 11
    // bytes in UTF-8.
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_EQ(s.ToUtf8(), "扫描 scan");
    EXPECT_EQ(CString::FromUtf8("扫描 scan"), s);
    EXPECT_EQ(CString("扫描 scan"), s);
    EXPECT_EQ(s.ToQString(), QString::fromUtf8("扫描 scan"));
    EXPECT_EQ(CString(QString::fromUtf8("扫描")), CString(u"扫描"));
}

TEST(CString, ByteOrderMarksCrossToQtAsTheyStand) {
    // A conversion that acted on byte order marks would drop the leading U+FEFF or swap the bytes
    // after U+FFFE. Length and round trip together show that neither happens.
    for (const char16_t* text : {u"\uFEFFmarked", u"\uFFFEswapped", u"mid\uFEFFdle"}) {
        const CString s(text);
        EXPECT_EQ(s.ToQString().size(), s.GetLength()) << s.ToUtf8();
        EXPECT_EQ(CString(s.ToQString()), s) << s.ToUtf8();
    }
}

TEST(CString, SearchesAndSlices) {
    CString path(u"/home/op/My Pictures/scan/00001.tif");
    EXPECT_EQ(path.ReverseFind(u'/'), 25);
    EXPECT_EQ(path.Right(9), CString(u"00001.tif"));
    EXPECT_EQ(path.Left(path.ReverseFind(u'/') + 1), CString(u"/home/op/My Pictures/scan/"));
    EXPECT_EQ(path.Mid(9, 11), CString(u"My Pictures"));
    EXPECT_EQ(path.Find(u"scan"), 21);
    // The search starts at 1 and so passes over the leading slash at 0. The result still counts
    // from the start of the string.
    EXPECT_EQ(path.Find(u'/', 1), 5);
    EXPECT_EQ(path.Find(u"absent"), -1);
    EXPECT_EQ(path.ReverseFind(u'\\'), -1);
    // Out-of-range arguments clamp instead of failing.
    EXPECT_EQ(path.Mid(100), CString());
    EXPECT_EQ(path.Left(-3), CString());
    EXPECT_EQ(path.Right(1000), path);
    EXPECT_EQ(path.Find(u'/', 1000), -1);
}

TEST(CString, ComparesWithAndWithoutCase) {
    EXPECT_EQ(CString(u"Config").CompareNoCase(u"CONFIG"), 0);
    // Case is ignored beyond ASCII as well.
    EXPECT_EQ(CString(u"Ärger").CompareNoCase(u"äRGER"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"b").Compare(u"a"), 0);
    EXPECT_NE(CString(u"Config"), CString(u"config"));
    EXPECT_TRUE(CString() == nullptr);
}

TEST(CString, BufferAccessTakesLengthFromTheZero) {
    CString s;
    LPWSTR buffer = s.GetBuffer(260);
    std::u16string_view text = u"/opt/station/";
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    // Without an argument the length runs up to the first zero, so the terminator has to be
    // written before this call.
    s.ReleaseBuffer();
    EXPECT_EQ(s, CString(u"/opt/station/"));
    s.GetBuffer(4);
    // An explicit length keeps the first 4 units of what the buffer already held.
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, CString(u"/opt"));
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

struct FormatCase {
    // Only a label for the failure message; the call in apply carries the format really used.
    const char16_t* format;
    std::function<void(CString&)> apply;
    const char16_t* expected;
};

// A conversion without an argument, or with one of the wrong kind, adds nothing: "%d-%s" with just
// 1 gives "1-", and "<%d>" with text gives "<>".
TEST(CString, FormatsPrintfStyleOnUtf16) {
    const CString folder(u"/home/op/扫描");
    const FormatCase cases[] = {
        {u"%s/%05d.tif", [&](CString& s) { s.Format(u"%s/%05d.tif", folder, 7); },
         u"/home/op/扫描/00007.tif"},
        {u"%d", [](CString& s) { s.Format(u"%d", -42); }, u"-42"},
        {u"%u", [](CString& s) { s.Format(u"%u", 4000000000u); }, u"4000000000"},
        {u"%x", [](CString& s) { s.Format(u"%x", 0xBEEFu); }, u"beef"},
        {u"%3.2f", [](CString& s) { s.Format(u"%3.2f", 3.14159); }, u"3.14"},
        {u"%3.2f wide", [](CString& s) { s.Format(u"%3.2f", 123.456); }, u"123.46"},
        {u"%c", [](CString& s) { s.Format(u"%c%c", u'页', u'A'); }, u"页A"},
        {u"%%", [](CString& s) { s.Format(u"100%% %d", 5); }, u"100% 5"},
        {u"%s utf8", [](CString& s) { s.Format(u"[%s]", "宋体"); }, u"[宋体]"},
        {u"%s literal", [](CString& s) { s.Format(u"%s-%s", u"a", CString(u"b")); }, u"a-b"},
        {u"%-5s|", [](CString& s) { s.Format(u"%-5s|%5s", u"ab", u"cd"); }, u"ab   |   cd"},
        {u"%.2s", [](CString& s) { s.Format(u"%.2s", u"abcdef"); }, u"ab"},
        {u"%ld", [](CString& s) { s.Format(u"%ld %I64d", 5L, static_cast<long long>(1) << 40); },
         u"5 1099511627776"},
        {u"missing arg", [](CString& s) { s.Format(u"%d-%s", 1); }, u"1-"},
        {u"kind mismatch", [](CString& s) { s.Format(u"<%d>", u"text"); }, u"<>"},
    };
    for (const auto& c : cases) {
        // The old content shows that Format replaces the string and does not append to it.
        CString s(u"previous");
        c.apply(s);
        EXPECT_EQ(s, CString(c.expected)) << CString(c.format).ToUtf8() << " gave " << s.ToUtf8();
    }
}

TEST(CString, AppendFormatAndEditing) {
    CString s(u"pages:");
    s.AppendFormat(u" %d", 3);
    s += u'!';
    EXPECT_EQ(s, CString(u"pages: 3!"));
    CString t(u"  a\\b\\c \t");
    t.Trim();
    EXPECT_EQ(t.Replace(u'\\', u'/'), 2);
    EXPECT_EQ(t, CString(u"a/b/c"));
    // The text put in contains the text searched for. The count of 2 shows that the search goes on
    // after each replacement and does not look at it again.
    EXPECT_EQ(t.Replace(u"/", u"//"), 2);
    EXPECT_EQ(t, CString(u"a//b//c"));
}

TEST(CStringArray, GrowsAndIgnoresBadIndices) {
    CStringArray names;
    names.Add(CString(u"00001.tif"));
    names.Add(CString(u"00002.jpg"));
    names.InsertAt(1, CString(u"x"));
    EXPECT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names.GetAt(1), CString(u"x"));
    names.RemoveAt(1);
    // Only two names are left, so this index and the -1 below are out of range. Both calls must
    // change nothing, and reading index 5 gives an empty string.
    names.RemoveAt(7);
    names.SetAt(-1, CString(u"ignored"));
    EXPECT_EQ(names.GetAt(5), CString());
    EXPECT_EQ(names.GetUpperBound(), 1);
    EXPECT_EQ(names[1], CString(u"00002.jpg"));
    EXPECT_TRUE(names.IsKindOf(RUNTIME_CLASS(CObject)));
}
