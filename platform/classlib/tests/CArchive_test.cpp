// Files, archives and file search as the text view and the clear command use them.
#include <classlib/CArchive.h>
#include <classlib/CFile.h>
#include <classlib/CFileFind.h>
#include <classlib/CMemoryException.h>
#include <classlib/Win32Api.h>

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Files : public TempFolderTest {};

// The cause of the file exception that `open` throws, or -1 when it throws none.
template <class F> int fileErrorOf(F open) {
    try {
        open();
    } catch (CFileException* e) {
        // The cause is copied out first because Delete may destroy the exception.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

// The length 21 is given explicitly because the literal contains zero bytes that would otherwise
// end it: 2 + 4 + 4 + 4 + 4 bytes of head and 3 of text. The bytes 11 00 11 00 read as one
// little-endian DWORD, 0x00110011.
TEST_F(Files, ArchiveReadsLittleEndianValuesThenRaisesEndOfFile) {
    // An indexed text file's head: mark, kind, count 2, two entries, then three bytes of text.
    const std::string head("\xFF\xFE\x11\x00\x11\x00\x02\x00\x00\x00\x05\x00\x00\x00\xFE\xFF\xFF\xFF"
                           "a\x00z",
                           21);
    CFile file(write("indexed.txt", head), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary);
    EXPECT_EQ(file.GetLength(), 21u);
    CArchive ar(&file, CArchive::load);
    WORD mark = 0;
    DWORD kind = 0;
    int count = 0, first = 0, second = 0;
    ar >> mark >> kind >> count >> first >> second;
    EXPECT_EQ(mark, 0xFEFF);
    EXPECT_EQ(kind, 0x00110011u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, -2);
    BYTE text[8] = {};
    // Asking Read for eight bytes when three are left gives a short count and no exception. Only
    // the extraction that follows, which can't deliver its value, throws.
    EXPECT_EQ(ar.Read(text, sizeof text), 3u);
    EXPECT_EQ(text[0], 'a');
    BYTE more = 0;
    try {
        ar >> more;
        ADD_FAILURE() << "no exception at the end of the data";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        WCHAR message[512];
        EXPECT_TRUE(e->GetErrorMessage(message, 512));
        // The archive's error message is expected to name the file it was reading.
        EXPECT_NE(CString(message).Find(u"indexed.txt"), -1);
        e->Delete();
    }
}

// Writes 3000 numbers of four bytes, 12000 bytes, plus two more. Each value equals its index, so a
// byte lost or repeated when the buffer is refilled shows up at once.
TEST_F(Files, ArchiveCrossesItsBufferAndAHalfValueAtTheEndIsAnError) {
    std::string bytes;
    for (DWORD i = 0; i < 3000; ++i)
        bytes.append(reinterpret_cast<const char*>(&i), 4);
    bytes += "\x01\x02";
    CFile file(write("long.bin", bytes), CFile::modeRead | CFile::shareDenyNone);
    CArchive ar(&file, CArchive::load);
    for (DWORD i = 0; i < 3000; ++i) {
        DWORD value = 0;
        ar >> value;
        ASSERT_EQ(value, i);
    }
    DWORD partial = 0;
    int cause = -1;
    try {
        // Two bytes are left where a DWORD needs four, which must count as the end of the file and
        // not as a shortened value.
        ar >> partial;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST_F(Files, StoringRoundTrips) {
    {
        CFile file;
        ASSERT_TRUE(file.Open(at("stored.bin"), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        // The types choose the operator and so the width of each value: 1 + 2 + 4 + 4 = 11 bytes,
        // the length checked below.
        ar << BYTE{7} << WORD{0xFEFF} << DWORD{0x00110011} << -3;
        // Closing the archive writes out what it still buffers. The end of the block then closes
        // the file, so that it can be opened for reading.
        ar.Close();
    }
    CFile file(at("stored.bin"), CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 11u);
    CArchive ar(&file, CArchive::load);
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    int i = 0;
    ar >> b >> w >> d >> i;
    EXPECT_EQ(b, 7);
    EXPECT_EQ(w, 0xFEFF);
    EXPECT_EQ(d, 0x00110011u);
    EXPECT_EQ(i, -3);
}

// Sharing is checked in both directions: an exclusive open fails while a reader holds the file,
// and a reader fails while an exclusive holder does. Two readers that deny nothing get along.
TEST_F(Files, ExclusiveOpenFailsWhileTheFileIsHeld) {
    const CString path = write("held.txt", "text");
    {
        CFile reader(path, CFile::modeRead | CFile::shareDenyNone);
        EXPECT_EQ(fileErrorOf([&] { CFile exclusive(path, CFile::modeRead | CFile::shareExclusive); }),
                  CFileException::sharingViolation);
        CFile another(path, CFile::modeRead | CFile::shareDenyNone);
        EXPECT_EQ(another.GetLength(), 4u);
    }
    // Succeeds because both readers closed at the end of the block above.
    CFile exclusive(path, CFile::modeRead | CFile::shareExclusive);
    CFileException error;
    CFile shared;
    // Open reports failure by its return value and fills in the exception object passed to it,
    // where the constructor throws.
    EXPECT_FALSE(shared.Open(path, CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
}

TEST_F(Files, OpenFailuresThrowWithTheirCause) {
    EXPECT_EQ(fileErrorOf([&] { CFile f(at("absent.txt"), CFile::modeRead); }), CFileException::fileNotFound);
    // An ordinary file stands where the path needs a folder, which is told apart from a missing
    // file. Opening a folder itself as a file gives a third cause, accessDenied.
    const CString notAFolder = write("plain", "x");
    EXPECT_EQ(fileErrorOf([&] { CFile f(notAFolder + u"/x.txt", CFile::modeRead); }),
              CFileException::badPath);
    EXPECT_EQ(fileErrorOf([&] { CFile f(CString::FromUtf8(m_folder.string()), CFile::modeRead); }),
              CFileException::accessDenied);
}

TEST(Exceptions, MessagesAndDeletion) {
    WCHAR text[8];
    CFileException e(CFileException::fileNotFound, 2, u"/tmp/00001.tif");
    EXPECT_TRUE(e.GetErrorMessage(text, 8));
    // The message is cut to the buffer: eight elements hold seven characters and the terminator.
    EXPECT_EQ(CString(text).GetLength(), 7);
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    // The preallocated memory exception survives its catcher's Delete.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* caught) {
            EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            caught->Delete();
        }
    }
}

TEST_F(Files, SearchFindsEveryEntryWithTheClearCommandsPattern) {
    write("00001.tif", "a");
    write("00002.jpg", "bb");
    write("README", "c");
    fs::create_directories(m_folder / "sub");
    CFileFind finder;
    // As the clear command writes it: a trailing blank that the search ignores; "*.*" takes all.
    BOOL working = finder.FindFile(CString::FromUtf8(m_folder.string()) + u"/*.* ");
    std::set<std::string> files, folders;
    while (working) {
        // FindNextFile moves to an entry and returns whether another follows. The entry is valid
        // even when the result is FALSE, so the loop body has to handle it before working is
        // tested again.
        working = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        (finder.IsDirectory() ? folders : files).insert(finder.GetFileName().ToUtf8());
        EXPECT_EQ(finder.GetFilePath(), CString::FromUtf8(m_folder.string()) + u"/" + finder.GetFileName());
    }
    EXPECT_EQ(files, (std::set<std::string>{"00001.tif", "00002.jpg", "README"}));
    EXPECT_EQ(folders, (std::set<std::string>{"sub"}));

    // The request's case differs from the file's. The match succeeds, and the name comes back as
    // it is spelt on disk.
    EXPECT_TRUE(finder.FindFile(at("00002.JPG")));
    // FALSE here means that the only match has just been reached, not that the step failed; the
    // name is read right after.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), CString(u"00002.jpg"));
    EXPECT_FALSE(finder.FindFile(at("absent.txt")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder gives a different error from a missing file within an existing one.
    EXPECT_FALSE(finder.FindFile(at("nofolder/*.*")));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// What the search finds for each request: "*" and "?" are wildcards, brackets and backslashes are
// part of the name.
TEST_F(Files, SearchTakesBracketsAndBackslashesAsThemselves) {
    // The names come in pairs that would be confused if the request were taken as a shell pattern:
    // [1] would match the 1 in notes1.txt, and an escaping backslash would match backslash.txt.
    for (const char* name : {"notes[1].txt", "notes1.txt", "back\\slash.txt", "backslash.txt", "a]b.txt"})
        write(name, "x");
    // As a character set, notes[12].txt would find notes1.txt, so it must find nothing. The ?
    // stands for one character, which leaves notes[1].txt out of the result for notes?.txt.
    const struct {
        const char* request;
        std::set<std::string> found;
    } cases[] = {
        {"notes[1].txt", {"notes[1].txt"}},
        {"notes[12].txt", {}},
        {"back\\slash.txt", {"back\\slash.txt"}},
        {"a]b.txt", {"a]b.txt"}},
        {"notes?.txt", {"notes1.txt"}},
        {"*[*", {"notes[1].txt"}},
        {"back*", {"back\\slash.txt", "backslash.txt"}},
    };
    for (const auto& c : cases) {
        CFileFind finder;
        std::set<std::string> found;
        BOOL more = finder.FindFile(at(c.request));
        // FindFile must already say whether there is a match, before the first FindNextFile.
        EXPECT_EQ(more, !c.found.empty()) << c.request;
        while (more) {
            more = finder.FindNextFile();
            found.insert(finder.GetFileName().ToUtf8());
        }
        EXPECT_EQ(found, c.found) << c.request;
    }
}
