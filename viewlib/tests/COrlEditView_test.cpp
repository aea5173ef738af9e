#include "ViewFixtures.h"

#include <viewlib/COrlEditView.h>

#include <classlib/CFile.h>

#include <gtest/gtest.h>

namespace {

using ViewFixtures::WriteBytes;

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Byte-order mark, kind mark and the entry count, as an indexed text file starts.
QByteArray IndexedHeader(int count) {
    return Bytes({0xFF, 0xFE, 0x11, 0x00, 0x11, 0x00, count & 0xFF, (count >> 8) & 0xFF, (count >> 16) & 0xFF,
                  (count >> 24) & 0xFF});
}

QByteArray Utf16(const char16_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text),
                      static_cast<int>(std::char_traits<char16_t>::length(text) * 2));
}

class EditViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new COrlEditView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), host.get(), 1);
    }

    CString Path(const char* name) const { return CString(dir.filePath(QString::fromUtf8(name))); }

    CString Shown() const {
        CString text;
        view->GetEditCtrl().GetWindowText(text);
        return text;
    }

    QTemporaryDir dir;
    ViewFixtures::HostWindow host;
    COrlEditView* view = nullptr; // belongs to its window
};

TEST_F(EditViewTest, ShowsTheTextOfEachKindOfFile) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool plain;
        std::u16string text;
    } cases[] = {
        {"indexed.txt", IndexedHeader(0) + Utf16(u"abc"), false, u"abc"},
        {"entries.txt", IndexedHeader(2) + Bytes({1, 0, 0, 0, 2, 0, 0, 0}) + Utf16(u"xyz"), false, u"xyz"},
        // A count above 2000 makes the file plain text, which ends at the count's zero upper half.
        {"toomany.txt", IndexedHeader(2001) + Utf16(u"never shown"), true, u"\uFEFF\u0011\u0011\u07D1"},
        {"marked.txt", Bytes({0xFF, 0xFE}) + Utf16(u"plain text"), true, u"\uFEFFplain text"},
        // A big-endian mark is no reason to swap: the text is taken unit for unit.
        {"swapped.txt", Bytes({0xFE, 0xFF, 0x00, 0x41}), true, u"\uFFFE\u4100"},
        {"odd.txt", Bytes({0x41, 0x00, 0x42}), true, u"AB"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir, c.name, c.bytes);
        view->OpenFile(Path(c.name));
        EXPECT_EQ(Shown(), CString(c.text)) << c.name;
        if (c.plain) {
            EXPECT_EQ(view->ReadTxt(Path(c.name)), CString(c.text)) << c.name;
        }
    }
}

TEST_F(EditViewTest, AFileShortOfItsHeaderOrEntriesShowsTheReadErrorAndAnEmptyView) {
    ViewFixtures::MessageBoxCatcher boxes;
    WriteBytes(dir, "empty.txt", QByteArray());
    WriteBytes(dir, "one.txt", Bytes({0xFF}));
    WriteBytes(dir, "short.txt", IndexedHeader(3) + Bytes({1, 0, 0, 0}));
    for (const char* name : {"empty.txt", "one.txt", "short.txt"}) {
        view->GetEditCtrl().SetWindowText(u"before");
        view->OpenFile(Path(name));
        EXPECT_EQ(Shown(), CString()) << name;
    }
    ASSERT_EQ(boxes.seen().size(), 3u);
    for (const auto& seen : boxes.seen()) {
        EXPECT_FALSE(seen.text.isEmpty());
        EXPECT_LE(seen.text.size(), 99);
    }
}

TEST_F(EditViewTest, FilesThatCannotBeOpenedLeaveThePreviousText) {
    WriteBytes(dir, "shown.txt", Utf16(u"previous"));
    view->OpenFile(Path("shown.txt"));
    view->OpenFile(CString());
    EXPECT_EQ(Shown(), CString(u"previous"));
    view->OpenFile(Path("missing.txt"));
    EXPECT_EQ(Shown(), CString(u"previous"));

    WriteBytes(dir, "held.txt", Utf16(u"held"));
    CFile held(Path("held.txt"), CFile::modeRead | CFile::shareExclusive);
    view->OpenFile(Path("held.txt"));
    EXPECT_EQ(Shown(), CString(u"previous"));
}

TEST_F(EditViewTest, ReadTxtOfAMissingFileIsEmpty) {
    EXPECT_EQ(view->ReadTxt(Path("missing.txt")), CString());
    WriteBytes(dir, "empty.txt", QByteArray());
    EXPECT_EQ(view->ReadTxt(Path("empty.txt")), CString());
    // A wildcard in the name stands for itself, not for the other files it would match.
    WriteBytes(dir, "a1.txt", Utf16(u"other"));
    EXPECT_EQ(view->ReadTxt(Path("a?.txt")), CString());
    WriteBytes(dir, "a?.txt", Utf16(u"itself"));
    EXPECT_EQ(view->ReadTxt(Path("a?.txt")), CString(u"itself"));
    EXPECT_EQ(view->FontWR(7), 1);
}

// Each name stands for exactly that file: neither a missing file nor one that the name would match
// as a pattern (the second name of each row) is read in its place.
TEST_F(EditViewTest, NamesWithPatternCharactersFindExactlyThatFile) {
    const struct {
        const char* name;
        const char* lookalike;
    } cases[] = {
        {"notes[1].txt", "notes1.txt"},   {"a]b.txt", "a]b.txt.bak"}, {"back\\slash.txt", "backslash.txt"},
        {"star*.txt", "starling.txt"},    {"what?.txt", "whatX.txt"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir, c.lookalike, Utf16(u"lookalike"));
        view->GetEditCtrl().SetWindowText(u"before");
        view->OpenFile(Path(c.name));
        EXPECT_EQ(Shown(), CString(u"before")) << c.name << " missing";
        EXPECT_EQ(view->ReadTxt(Path(c.name)), CString()) << c.name << " missing";

        WriteBytes(dir, c.name, Utf16(u"itself"));
        view->OpenFile(Path(c.name));
        EXPECT_EQ(Shown(), CString(u"itself")) << c.name;
        EXPECT_EQ(view->ReadTxt(Path(c.name)), CString(u"itself")) << c.name;
    }
}

} // namespace
