/*
 * Exercises the records that keep an unfinished PDF job in the working folder until a station
 * completes it. A job is recorded and held by its writer, becomes claimable once the writer lets
 * go, and disappears when its claimer removes it. Records that fail the checks are renamed with
 * .bad and reported instead of claimed. The tests write real files in a scratch tree and use two
 * claims in one process to stand for two stations.
 */
#include "PendingPdf.h"

#include "RecordSeal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a work folder for the pages, a filed folder for finished documents and a key of
// its own. The pending folder is not created here, so tests can also put something else in its
// place.
class PendingPdfTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        m_root = fs::path(testing::TempDir()) / ("pending_pdf_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "work");
        fs::create_directories(m_root / "filed");
        // This user's key, which seals the records.
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_root); }

    CString Work() const { return CString::FromUtf8((m_root / "work").string()); }
    CString Filed() const { return CString::FromUtf8((m_root / "filed").string()); }
    // The folders a job may write its PDF to; anything outside these two is refused.
    std::vector<CString> Targets() const { return {Work(), Filed()}; }
    fs::path Pending() const { return m_root / "work" / CPendingPdf::kFolderName; }

    // A valid job: both pages lie in the work folder and the target in an allowed one. Tests
    // change one property at a time, so a refusal can be traced to that change.
    CPdfJob ScanJob() const {
        CPdfJob job;
        job.pages = {Work() + u"/00001.jpg", Work() + u"/00002.tif"};
        job.target = Filed() + u"/00001-00002.pdf";
        job.skipBlank = TRUE;
        job.blankMarginMm = 12.5;
        job.blankThresholdPercent = 0.02;
        job.ocrLanguages = u"chi_sim+eng";
        return job;
    }

    // A record written by hand, as another program (or an attacker) could.
    void WriteRecord(const std::string& name, const std::string& text) const {
        fs::create_directories(Pending());
        std::ofstream(Pending() / name, std::ios::binary) << text;
    }
    // A record written by hand and sealed with this user's key, as only this user's stations can.
    void WriteSealedRecord(const std::string& name, const std::string& text) const {
        // Sealing lets a faulty text get past the seal check, so what is refused is its content.
        WriteRecord(name, CRecordSeal::OfUser()->Seal(text));
    }

    // Claims whatever is free and keeps the list of files set aside by this call only. Each call
    // replaces that list, so check it before claiming again. The returned objects hold their
    // records for as long as they live.
    std::vector<CPendingPdf> Claim() const {
        std::vector<CString> setAside;
        auto claimed = CPendingPdf::ClaimAll(Work(), Targets(), setAside);
        m_setAside = setAside;
        return claimed;
    }

    fs::path m_root;
    mutable std::vector<CString> m_setAside;
};

TEST_F(PendingPdfTest, ARecordHoldsTheWholeJobAndIsHeldByItsWriterUntilItLetsGo) {
    std::optional<CPendingPdf> record = CPendingPdf::Record(ScanJob(), Work(), Targets());
    ASSERT_TRUE(record);
    EXPECT_TRUE(Claim().empty()) << "another station took a record its writer holds";
    record.reset(); // the writer ended without finishing (quit, or killed: the kernel lets go)
    std::vector<CPendingPdf> claimed = Claim();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(m_setAside.empty());
    const CPdfJob& job = claimed[0].Job();
    EXPECT_EQ(job.pages, ScanJob().pages);
    EXPECT_EQ(job.target, ScanJob().target);
    EXPECT_EQ(job.replace, FALSE);
    EXPECT_EQ(job.skipBlank, TRUE);
    EXPECT_EQ(job.blankMarginMm, 12.5);
    EXPECT_EQ(job.blankThresholdPercent, 0.02);
    EXPECT_EQ(job.ocrLanguages, CString(u"chi_sim+eng"));
    EXPECT_TRUE(job.stem.IsEmpty());
    // The first claim is still alive in `claimed`, so its hold keeps the record from being taken
    // again.
    EXPECT_TRUE(Claim().empty()) << "claimed twice";
    // Removing deletes the file itself, and the folder check shows that no temporary or lock file
    // stays behind.
    claimed[0].Remove();
    EXPECT_TRUE(fs::is_empty(Pending()));
}

TEST_F(PendingPdfTest, ANameChosenForAFiledDocumentIsRecordedAndTheRecordStaysHeld) {
    CPdfJob job = ScanJob();
    // Without a target, the job names a folder and a stem, and the final file name is settled only
    // later.
    job.target = CString();
    job.folder = Filed();
    job.stem = u"合同 2024";
    std::optional<CPendingPdf> record = CPendingPdf::Record(job, Work(), Targets());
    ASSERT_TRUE(record);
    // Storing the chosen name rewrites the record on disk, and the hold has to carry over to the
    // rewritten file. After a restart the claimer then finds the exact name already picked, here
    // with the suffix -2, beside the original stem.
    ASSERT_TRUE(record->SetTarget(Filed() + u"/合同 2024-2.pdf"));
    EXPECT_TRUE(Claim().empty()) << "the rewritten record lost its holder";
    record.reset();
    std::vector<CPendingPdf> claimed = Claim();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].Job().stem, CString(u"合同 2024"));
    EXPECT_EQ(claimed[0].Job().folder, Filed());
    EXPECT_EQ(claimed[0].Job().target, Filed() + u"/合同 2024-2.pdf");
}

// A record taken over and finished by one station cannot be taken again by another that opened it
// before it went.
TEST_F(PendingPdfTest, TwoStationsNeverClaimOneRecord) {
    // Letting go at once leaves a free record on disk, as if its writer had ended early.
    CPendingPdf::Record(ScanJob(), Work(), Targets()).reset();
    std::vector<CPendingPdf> first = Claim();
    std::vector<CPendingPdf> second = Claim();
    // Both vectors are alive here, so a sum of 1 means that the second claim met the first one's
    // hold.
    EXPECT_EQ(first.size() + second.size(), 1u);
    first[0].Remove();
    EXPECT_TRUE(Claim().empty());
}

TEST_F(PendingPdfTest, AJobThatNamesWhatARecordMayNotIsNotRecorded) {
    // The three jobs break one rule each: a page outside the work folder, a file that is no page,
    // and a target outside the allowed folders.
    CPdfJob outsidePage = ScanJob();
    outsidePage.pages.push_back(Filed() + u"/00003.jpg");
    CPdfJob notAPage = ScanJob();
    notAPage.pages.push_back(Work() + u"/notes.txt");
    CPdfJob elsewhere = ScanJob();
    elsewhere.target = CString::FromUtf8(m_root.string()) + u"/00001-00002.pdf";
    for (const CPdfJob& job : {outsidePage, notAPage, elsewhere})
        EXPECT_FALSE(CPendingPdf::Record(job, Work(), Targets()));
}

TEST_F(PendingPdfTest, BrokenOrHostileRecordsAreSetAsideAndNothingIsClaimed) {
    const std::string work = (m_root / "work").string();
    // The sound record from which the faulty ones are derived. It is claimed at the end of the
    // test, which proves that each refusal comes from the altered part.
    const std::string good = "orl-pending-pdf 2\nfolder=" + work +
                             "\nname=a.pdf\nstem=\nskipblank=0\n"
                             "blankmargin=10\nblankthreshold=0.02\nocr=eng\npage=00001.jpg\n";
    // Swaps the first occurrence of `from`. That text must be present in the good record,
    // otherwise the replace throws and the test fails instead of passing with an unaltered record.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::vector<std::pair<const char*, std::string>> records = {
        {"empty", ""},
        {"earlier header", with("orl-pending-pdf 2", "orl-pending-pdf 1")},
        {"cut short", good.substr(0, 60)},
        {"page outside", with("page=00001.jpg", "page=../../etc/00001.jpg")},
        {"page absolute", with("page=00001.jpg", "page=/etc/passwd")},
        {"not a page", with("page=00001.jpg", "page=notes.txt")},
        {"folder outside", with("folder=" + work, "folder=/etc")},
        {"folder relative", with("folder=" + work, "folder=work")},
        {"name climbs", with("name=a.pdf", "name=../a.pdf")},
        {"name hidden", with("name=a.pdf", "name=.a.pdf")},
        {"not a pdf", with("name=a.pdf", "name=a.sh")},
        {"no name nor stem", with("name=a.pdf", "name=")},
        {"stem climbs", with("stem=", "stem=../x")},
        {"control in name", with("name=a.pdf", "name=a\x01.pdf")},
        {"flag not 0 or 1", with("skipblank=0", "skipblank=2")},
        {"replace", good + "replace=1\n"},
        {"negative margin", with("blankmargin=10", "blankmargin=-1")},
        {"nan threshold", with("blankthreshold=0.02", "blankthreshold=nan")},
        {"language path", with("ocr=eng", "ocr=../../../tmp/x")},
        {"key twice", good + "ocr=chi_sim\n"},
        {"unknown key", good + "command=rm -rf /\n"},
        {"line without key", good + "00002.jpg\n"},
        {"not UTF-8", with("name=a.pdf", "name=\xff\xfe.pdf")},
        {"NUL inside", with("name=a.pdf", std::string("name=a\0.pdf", 11))},
    };
    for (std::size_t i = 0; i < records.size(); ++i)
        WriteSealedRecord("r" + std::to_string(i) + ".job", records[i].second);
    // Entries that are no regular files must be refused without being read: opening a FIFO for
    // reading can wait forever for a writer, and /dev/zero never ends.
    fs::create_directories(Pending() / "folder.job");
    ASSERT_EQ(::mkfifo((Pending() / "fifo.job").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Pending() / "device.job");
    // Over 5 MiB of blank lines after a sound text, sealed properly, so that only its size sets it
    // apart.
    WriteSealedRecord("huge.job", good + std::string(5 << 20, '\n'));
    // Whole and well-formed, but not proven to be this user's.
    WriteRecord("unsealed.job", good);
    WriteRecord("forged.job", good + "seal=" + std::string(64, '0') + "\n");
    // The same text under a different key: well sealed, but not by this user.
    WriteRecord("other user.job", CRecordSeal::FromKeyFile((m_root / "other.key").string())->Seal(good));
    std::string altered = CRecordSeal::OfUser()->Seal(good);
    // The replacement has the same length and leaves a valid name, so only the seal can reveal the
    // change.
    altered.replace(altered.find("a.pdf"), 5, "b.pdf");
    WriteRecord("altered.job", altered);
    // A good record of this user's outside the share, linked into it.
    std::ofstream(m_root / "elsewhere.job") << CRecordSeal::OfUser()->Seal(good);
    fs::create_symlink(m_root / "elsewhere.job", Pending() / "link.job");

    EXPECT_TRUE(Claim().empty());
    // The nine beyond the table are the folder, the FIFO, the device link, the huge file, the
    // unsealed, forged, foreign and altered records, and the link to a good one.
    EXPECT_EQ(m_setAside.size(), records.size() + 9);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(fs::exists(Pending() / ("r" + std::to_string(i) + ".job.bad"))) << records[i].first;
    // The good record itself is claimed: the table's faults are what was refused.
    WriteSealedRecord("good.job", good);
    EXPECT_EQ(Claim().size(), 1u);
    // The files renamed before no longer end in .job, so a second claim does not report them
    // again.
    EXPECT_TRUE(m_setAside.empty());
}

TEST_F(PendingPdfTest, AJobThatReplacesIsNeverRecorded) {
    CPdfJob job = ScanJob();
    // The same job with this flag off is accepted in the tests above, so the flag alone causes the
    // refusal.
    job.replace = TRUE;
    EXPECT_FALSE(CPendingPdf::Record(job, Work(), Targets()));
}

// A pending folder that is a link (to a folder of the user's) is never written, read or renamed in.
TEST_F(PendingPdfTest, APendingFolderThatIsALinkIsNeverGoneInto) {
    const fs::path own = m_root / "own";
    fs::create_directories(own);
    // It carries the ending of a record on purpose: a claim that followed the link would find it,
    // fail to open it and rename it.
    std::ofstream(own / "notes.job") << "the user's own file";
    fs::create_symlink(own, Pending());
    EXPECT_FALSE(CPendingPdf::Record(ScanJob(), Work(), Targets()));
    EXPECT_TRUE(Claim().empty());
    EXPECT_TRUE(m_setAside.empty());
    EXPECT_TRUE(CPendingPdf::PagesNeeded(Work()).empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(own))
        names.push_back(entry.path().filename().string());
    // One unchanged name shows both that no record was written through the link and that nothing
    // was set aside there.
    EXPECT_EQ(names, std::vector<std::string>{"notes.job"});
}

TEST_F(PendingPdfTest, ThePagesOfEveryRecordAreNeeded) {
    std::optional<CPendingPdf> held = CPendingPdf::Record(ScanJob(), Work(), Targets());
    // Neither sealed nor complete, yet its page still counts as needed. Files set aside as .bad do
    // not count, so page 8 is missing from the result.
    WriteRecord("other.job", "orl-pending-pdf 2\npage=00007.jpg\n");
    WriteRecord("hidden.job.bad", "page=00008.jpg\n");
    EXPECT_EQ(CPendingPdf::PagesNeeded(Work()), (std::set<CString>{u"00001.jpg", u"00002.tif", u"00007.jpg"}));
}

} // namespace
