// PDFs recorded in the working folder and not written yet: what the next start makes of them, and
// what clearing leaves.
#include "Station.h"

#include "PendingPdf.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PendingPdfs : public StationTest {
protected:
    CString Folder() const { return CString::FromUtf8(DefaultScanFolder().string()); }
    CPdfJob JobOfFirstPage() const {
        CPdfJob job;
        job.pages = {Folder() + u"/00001.jpg"};
        return job;
    }
    // A record left by a station that ended: written, and let go.
    void LeaveRecord(const CPdfJob& job, const CString& chosenName = CString()) const {
        std::optional<CPendingPdf> record = CPendingPdf::Record(job, Folder(), {Folder()});
        ASSERT_TRUE(record);
        if (!chosenName.IsEmpty())
            ASSERT_TRUE(record->SetTarget(Folder() + u"/" + chosenName));
    }
    bool NoRecords() const { return Entries(DefaultScanFolder() / CPendingPdf::kFolderName).empty(); }
};

// A station that wrote a PDF and ended before it removed the record: the next start writes no second
// PDF (no "-2" copy, nothing written over); a PDF not written yet is written under its recorded name.
TEST_F(PendingPdfs, TheNextStartWritesWhatIsMissingAndNothingTwice) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{24}});
    Scan();
    CPdfJob written = JobOfFirstPage();
    written.target = Folder() + u"/00001-00001.pdf";
    LeaveRecord(written);
    CPdfJob filed = JobOfFirstPage();
    filed.folder = Folder();
    filed.stem = u"合同";
    LeaveRecord(filed, u"合同-2.pdf");
    CPdfJob missing = JobOfFirstPage();
    missing.target = Folder() + u"/missing.pdf";
    LeaveRecord(missing);
    for (const char* name : {"00001-00001.pdf", "合同-2.pdf"})
        std::ofstream(DefaultScanFolder() / name) << "written before the crash";

    Doc()->RecoverPdfs();
    PumpUntil([this] { return NoRecords(); });
    EXPECT_TRUE(NoRecords());
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{".pending", "00001-00001.pdf", "00001.jpg",
                                                                      "missing.pdf", "合同-2.pdf"}));
    EXPECT_EQ(Contents(DefaultScanFolder() / "00001-00001.pdf"), "written before the crash");
    EXPECT_EQ(Contents(DefaultScanFolder() / "合同-2.pdf"), "written before the crash");
    EXPECT_EQ(Contents(DefaultScanFolder() / "missing.pdf").substr(0, 5), "%PDF-");
}

TEST_F(PendingPdfs, ClearingKeepsThePagesOfAPdfNotWrittenYet) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{24}, {24}});
    Scan();
    CPdfJob job = JobOfFirstPage();
    job.target = Folder() + u"/00001-00001.pdf";
    std::optional<CPendingPdf> record = CPendingPdf::Record(job, Folder(), {Folder()});
    ASSERT_TRUE(record);
    const auto clear = [this] {
        ModalAnswer answer(ModalAnswer::PressOk);
        Command(ID_CLEAR_ALL);
    };
    clear();
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{".pending", "00001.jpg"}));
    record->Remove();
    clear();
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{".pending"}));
}

// The text of one scan's pages is not read while the next scan runs, and is read once it has ended.
TEST_F(PendingPdfs, TextWaitsWhileTheNextScanRuns) {
    ASSERT_TRUE(Start());
    WriteIni(u"PDF", "1");
    WriteIni(u"OCR", "eng");
    FakeScanner::Script({{8, 400, 300}});
    Scan();
    const fs::path firstPdf = DefaultScanFolder() / "00001-00001.pdf";
    ::setenv("ORL_TEST_JPEG_DELAY_MS", "1500", 1);
    FakeScanner::Script({{8, 400, 300}, {8, 400, 300}});
    Command(ID_SCAN);
    bool writtenWhileScanning = false;
    PumpUntil([&] {
        writtenWhileScanning = writtenWhileScanning || fs::exists(firstPdf);
        return !ScanThreadRunning();
    });
    ::unsetenv("ORL_TEST_JPEG_DELAY_MS");
    EXPECT_FALSE(writtenWhileScanning);
    PumpUntil([&] { return fs::exists(firstPdf) && fs::exists(DefaultScanFolder() / "00002-00003.pdf"); });
    EXPECT_TRUE(fs::exists(firstPdf));
    EXPECT_TRUE(fs::exists(DefaultScanFolder() / "00002-00003.pdf"));
    PumpUntil([this] { return NoRecords(); });
}

// Quitting while text is read: a PDF saved outside the working folder, which no record can name, and
// one saved over a file the operator chose to replace, which no record may carry (a replace is done
// at once or not at all), are written without their text; a recorded PDF is left to the next start.
TEST_F(PendingPdfs, QuittingWritesAnUnrecordedPdfWithoutItsText) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{8, 400, 300}});
    Scan();
    const fs::path elsewhere = Root() / "elsewhere";
    fs::create_directories(elsewhere);
    CPdfJob outside = JobOfFirstPage();
    outside.target = CString::FromUtf8((elsewhere / "saved.pdf").string());
    outside.ocrLanguages = u"eng";
    CPdfJob confirmed = JobOfFirstPage();
    confirmed.target = Folder() + u"/confirmed.pdf";
    confirmed.replace = TRUE;
    confirmed.ocrLanguages = u"eng";
    std::ofstream(DefaultScanFolder() / "confirmed.pdf") << "the file the operator chose to replace";
    CPdfJob recorded = JobOfFirstPage();
    recorded.target = Folder() + u"/recorded.pdf";
    recorded.ocrLanguages = u"eng";
    {
        CPdfWorker worker;
        worker.HoldRecognition(true);
        worker.Queue(outside);
        worker.Queue(confirmed);
        worker.Queue(recorded);
        worker.Stop();
    }
    EXPECT_EQ(Contents(elsewhere / "saved.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(Contents(DefaultScanFolder() / "confirmed.pdf").substr(0, 5), "%PDF-");
    EXPECT_FALSE(fs::exists(DefaultScanFolder() / "recorded.pdf"));
    EXPECT_EQ(Entries(DefaultScanFolder() / CPendingPdf::kFolderName).size(), 1u);
}

} // namespace
