// The corrections record of a working folder: order, deletions, turns and their undo kept across a
// restart (a new record object reads the folder again), hostile records set aside, and kills and a
// second station never losing a page.
#include "CorrectionRecord.h"
#include "PageFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Pages = std::vector<int>;

class CorrectionRecordTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(testing::TempDir()) / ("corrections_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    CString Folder() const { return CString::FromUtf8(m_folder.string()); }
    // A record object as a station that starts anew on the folder makes it.
    CCorrectionRecord Reopened() const { return CCorrectionRecord(Folder()); }

    static std::string Name(int page, const char* ending) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d%s", page, ending);
        return name;
    }
    // Pages whose content names them, JPEG and TIFF names alternating.
    void AddPages(int first, int last) const {
        for (int page = first; page <= last; ++page)
            std::ofstream(m_folder / Name(page, page % 2 ? ".jpg" : ".tif")) << "page " << page;
    }
    void WriteRecord(const std::string& text) const { std::ofstream(m_folder / CCorrectionRecord::kRecordName) << text; }

    // Every page's content, wherever it is (page names or deleted), with the number of files holding it.
    std::map<std::string, int> AllPages() const {
        std::map<std::string, int> contents;
        for (const fs::path& folder : {m_folder, m_folder / CCorrectionRecord::kDeletedFolder}) {
            std::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
                if (CPageFile::IsPageFileName(CString::FromUtf8(it->path().filename().string()))) {
                    std::ifstream in(it->path());
                    std::string text((std::istreambuf_iterator<char>(in)), {});
                    ++contents[text];
                }
        }
        return contents;
    }
    void ExpectEveryPageOnce(int last) const {
        const auto contents = AllPages();
        EXPECT_EQ(contents.size(), static_cast<std::size_t>(last));
        for (const auto& [text, count] : contents)
            EXPECT_EQ(count, 1) << text;
    }

    fs::path m_folder;
};

TEST_F(CorrectionRecordTest, AFolderWithoutARecordIsInNumberOrderAndAMoveLastsARestart) {
    AddPages(1, 5);
    EXPECT_EQ(Reopened().Pages(), (Pages{1, 2, 3, 4, 5}));
    EXPECT_FALSE(fs::exists(m_folder / CCorrectionRecord::kRecordName));

    ASSERT_TRUE(Reopened().Move({5, 1, 2, 4, 3}));
    AddPages(6, 7); // scanned afterwards, by this station or another
    EXPECT_EQ(Reopened().Pages(), (Pages{5, 1, 2, 4, 3, 6, 7}));
    // An order from a strip that missed pages keeps them, at the end; pages gone meanwhile drop out.
    ASSERT_TRUE(Reopened().Move({7, 9, 5}));
    EXPECT_EQ(Reopened().Pages(), (Pages{7, 5, 1, 2, 4, 3, 6}));

    ASSERT_TRUE(Reopened().Undo());
    EXPECT_EQ(Reopened().Pages(), (Pages{5, 1, 2, 4, 3, 6, 7}));
    ASSERT_TRUE(Reopened().Undo());
    EXPECT_EQ(Reopened().Pages(), (Pages{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(Reopened().Undo());
    ASSERT_TRUE(Reopened().Redo());
    EXPECT_EQ(Reopened().Pages(), (Pages{5, 1, 2, 4, 3, 6, 7}));
}

TEST_F(CorrectionRecordTest, DeletedPagesLeaveThePageNamesUntilUndoneOrCleared) {
    AddPages(1, 6);
    ASSERT_TRUE(Reopened().Move({6, 5, 4, 3, 2, 1}));
    ASSERT_TRUE(Reopened().Delete({2, 5}));
    EXPECT_EQ(Reopened().Pages(), (Pages{6, 4, 3, 1}));
    EXPECT_FALSE(fs::exists(m_folder / "00005.jpg"));
    EXPECT_TRUE(fs::exists(m_folder / CCorrectionRecord::kDeletedFolder / "00005.jpg"));
    ExpectEveryPageOnce(6);

    ASSERT_TRUE(Reopened().Undo());
    EXPECT_EQ(Reopened().Pages(), (Pages{6, 5, 4, 3, 2, 1}));
    ExpectEveryPageOnce(6);
    ASSERT_TRUE(Reopened().Redo());
    EXPECT_EQ(Reopened().Pages(), (Pages{6, 4, 3, 1}));

    // A scan that took a deleted page's number meanwhile: the restored page gets a new one.
    std::ofstream(m_folder / "00002.tif") << "page 2 again";
    ASSERT_TRUE(Reopened().Undo());
    const Pages restored = Reopened().Pages();
    ASSERT_EQ(restored.size(), 7u);
    EXPECT_EQ(AllPages().size(), 7u);
    EXPECT_TRUE(std::find(restored.begin(), restored.end(), 7) != restored.end());

    ASSERT_TRUE(Reopened().Delete({1}));
    ASSERT_TRUE(Reopened().ClearDeleted());
    EXPECT_EQ(AllPages().size(), 6u);
    EXPECT_FALSE(fs::exists(m_folder / CCorrectionRecord::kRecordName));
    EXPECT_FALSE(Reopened().Undo());
}

TEST_F(CorrectionRecordTest, ATurnIsUndoneAfterARestart) {
    const auto page = m_folder / "00001.tif";
    ASSERT_EQ(std::system(("convert -size 61x45 xc:white -fill black -draw 'rectangle 4,4 20,12' -monochrome "
                           "-compress Group4 " + page.string()).c_str()), 0);
    const auto pixels = [&] {
        FILE* pipe = ::popen(("convert " + page.string() + " -depth 8 gray:-").c_str(), "r");
        std::string bytes;
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            bytes += static_cast<char>(c);
        ::pclose(pipe);
        return bytes;
    };
    const std::string original = pixels();
    ASSERT_TRUE(Reopened().Turn(1, 1).Ok());
    EXPECT_NE(pixels(), original);
    ASSERT_TRUE(Reopened().Undo());
    EXPECT_EQ(pixels(), original);
    ASSERT_TRUE(Reopened().Redo());
    ASSERT_TRUE(Reopened().Turn(1, 1).Ok());
    ASSERT_TRUE(Reopened().Turn(1, 2).Ok());
    EXPECT_EQ(pixels(), original);

    // A page that went is no step to undo: its step is dropped and the one before it comes next.
    ASSERT_TRUE(Reopened().Move({1}));
    AddPages(2, 2);
    ASSERT_TRUE(Reopened().Turn(1, 1).Ok());
    fs::rename(page, m_folder / "elsewhere.tif");
    EXPECT_FALSE(Reopened().Undo());
    EXPECT_TRUE(Reopened().Undo());
}

struct HostileRecord {
    const char* what;
    std::string_view text;
};

const HostileRecord kHostile[] = {
    {"not a record", "garbage\n"},
    {"a later version", "orl-corrections 2\norder=\ndeleted=\n"},
    {"a path", "orl-corrections 1\norder=../../etc/passwd\ndeleted=\n"},
    {"a negative page", "orl-corrections 1\norder=-3\ndeleted=\n"},
    {"a page twice", "orl-corrections 1\norder=1,2,1\ndeleted=\n"},
    {"a range too large to hold", "orl-corrections 1\norder=1-999999999\ndeleted=\n"},
    {"a range backwards", "orl-corrections 1\norder=3-1\ndeleted=\n"},
    {"a number too large", "orl-corrections 1\norder=99999999999999\ndeleted=\n"},
    {"an unknown step", "orl-corrections 1\norder=\ndeleted=\nundo=format;1;1\n"},
    {"a turn of no page", "orl-corrections 1\norder=\ndeleted=\nundo=turn;;1\n"},
    {"a turn of four quarters", "orl-corrections 1\norder=\ndeleted=\nundo=turn;1;4\n"},
    {"a key twice", "orl-corrections 1\norder=1\norder=2\ndeleted=\n"},
    {"a missing key", "orl-corrections 1\norder=1\n"},
    {"bytes past the text", std::string_view("orl-corrections 1\norder=1\0\ndeleted=\n", 36)},
};

class HostileRecords : public CorrectionRecordTest, public testing::WithParamInterface<HostileRecord> {};

TEST_P(HostileRecords, AreSetAsideAndTheFolderShowsInNumberOrderWithEveryPage) {
    AddPages(1, 3);
    ASSERT_TRUE(Reopened().Move({3, 2, 1}));
    ASSERT_TRUE(Reopened().Delete({2}));
    WriteRecord(std::string(GetParam().text));

    bool setAside = false;
    EXPECT_EQ(Reopened().Pages(&setAside), (Pages{1, 2, 3}));
    EXPECT_TRUE(setAside);
    EXPECT_TRUE(fs::exists(m_folder / (std::string(CCorrectionRecord::kRecordName) + ".bad")));
    ExpectEveryPageOnce(3);
    // Corrections go on with a new record.
    ASSERT_TRUE(Reopened().Move({2, 1, 3}));
    EXPECT_EQ(Reopened().Pages(&setAside), (Pages{2, 1, 3}));
    EXPECT_FALSE(setAside);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileRecords, testing::ValuesIn(kHostile));

TEST_F(CorrectionRecordTest, ARecordThatIsAFolderIsSetAside) {
    AddPages(1, 2);
    fs::create_directory(m_folder / CCorrectionRecord::kRecordName);
    bool setAside = false;
    EXPECT_EQ(Reopened().Pages(&setAside), (Pages{1, 2}));
    EXPECT_TRUE(setAside);
    EXPECT_TRUE(Reopened().Move({2, 1}));
}

// Corrections killed at random instants, then a restart: every page is on disk exactly once, shown
// or deleted, and the strip shows each page that is not deleted.
TEST_F(CorrectionRecordTest, AKillDuringAnyCorrectionLosesNoPage) {
    AddPages(1, 12);
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (CCorrectionRecord record(Folder());;) {
                record.Delete({3, 4, 5});
                record.Move({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
                record.Undo();
                record.Undo();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(500, 30000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Pages shown = Reopened().Pages();
        ExpectEveryPageOnce(12);
        const std::size_t deleted = AllPages().size() - shown.size();
        EXPECT_TRUE(deleted == 0 || deleted == 3) << "round " << round;
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size());
    }
}

// Two stations correcting one folder at once: neither loses a page of the other.
TEST_F(CorrectionRecordTest, TwoStationsNeverLoseAPage) {
    AddPages(1, 20);
    std::vector<pid_t> stations;
    for (int station = 0; station < 2; ++station) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CCorrectionRecord record(Folder());
            // Few enough steps that the journal keeps them all.
            for (int step = 0; step < 15; ++step) {
                const int page = 1 + (station * 10 + step) % 20;
                record.Delete({page});
                record.Move({20 - page, page});
                if (step % 3 == 0)
                    record.Undo();
            }
            ::_exit(0);
        }
        stations.push_back(child);
    }
    for (const pid_t station : stations) {
        int status = 0;
        ::waitpid(station, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectEveryPageOnce(20);
    while (Reopened().Undo()) {
    }
    EXPECT_EQ(Reopened().Pages().size(), 20u);
}

} // namespace
