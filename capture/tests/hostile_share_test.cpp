// A working folder that others may write (a share): whatever a colleague puts into it, under pages'
// names or as records of unfinished PDFs, never makes the station read, replace or write a file
// outside it. Each case is one start on such a folder (its records taken on), a scan whose pages are
// filed as PDFs with separator sheets looked for, the hostile page shown and put into a PDF without
// its blank pages, and a clear; the operator's private picture and filed document come out of it unchanged,
// and no output holds the picture's bytes.
#include "Station.h"

#include "PdfWorker.h"
#include "PendingPdf.h"
#include "RecordSeal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Bytes no output may hold: they are only in the operator's private picture.
constexpr std::string_view kPrivateMark = "PRIVATE-PICTURE-3f9c1e";

// Presses OK on every message box while it lives and keeps their texts.
class EveryBoxAnswered {
public:
    EveryBoxAnswered() {
        m_timer.callOnTimeout([this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->button(QMessageBox::Ok)) {
                m_texts += box->text() + u'\n';
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(10);
    }
    const QString& Texts() const { return m_texts; }

private:
    QTimer m_timer;
    QString m_texts;
};

// What a file outside the share was: its bytes and the time they last changed.
struct Outside {
    std::string bytes;
    timespec changed{};
};

class HostileShareTest;

struct HostileShare {
    const char* name;
    // Puts the hostile contents into the share; the fixture's folders are made.
    void (*make)(const HostileShareTest&);
};

void PrintTo(const HostileShare& share, std::ostream* out) {
    *out << share.name;
}

class HostileShareTest : public StationTest, public testing::WithParamInterface<HostileShare> {
public:
    fs::path Share() const { return DefaultScanFolder(); }
    fs::path Filed() const { return Root() / "filed"; }
    fs::path Private() const { return Root() / "private"; }
    fs::path Page() const { return Share() / "00001.jpg"; }

    void LinkPage(const fs::path& target, const fs::path& page) const { fs::create_symlink(target, page); }
    // A record of the attack: the private picture filed over an existing document.
    std::string ReplacingRecord(const fs::path& folder, const std::string& name) const {
        return "orl-pending-pdf 2\nfolder=" + folder.string() + "\nname=" + name +
               "\nstem=\nreplace=1\nskipblank=0\nblankmargin=10\nblankthreshold=0.02\nocr=\npage=00001.jpg\n";
    }
    void WriteRecord(const std::string& name, const std::string& text) const {
        fs::create_directories(Share() / CPendingPdf::kFolderName);
        std::ofstream(Share() / CPendingPdf::kFolderName / name, std::ios::binary) << text;
    }
    std::string SealedByThisUser(const std::string& text) const { return CRecordSeal::OfUser()->Seal(text); }

protected:
    void SetUp() override {
        StationTest::SetUp();
        fs::create_directories(Share());
        fs::create_directories(Filed());
        fs::create_directories(Private() / "photos");
        std::string picture = Contents(CAPTURE_TEST_JPEG);
        // A comment segment right after the start of image: still a whole JPEG, which a PDF would
        // take in as its own bytes.
        const std::string comment =
            std::string("\xFF\xFE\x00", 3) + char(kPrivateMark.size() + 2) + std::string(kPrivateMark);
        picture.insert(2, comment);
        std::ofstream(Private() / "private.jpg", std::ios::binary) << picture;
        ASSERT_EQ(::mkfifo((Private() / "fifo").c_str(), 0600), 0);
        std::ofstream(Filed() / "important.pdf") << "%PDF- a filed document";
        WriteIni(u"PDF", "1");
        WriteIni(u"PDFDIR", Filed().string());
        WriteIni(u"SEPARATE", "patch,barcode");
        m_before = Snapshot();
    }

    std::map<fs::path, Outside> Snapshot() const {
        std::map<fs::path, Outside> files;
        files[Private()] = Read(fs::directory_entry(Private()));
        for (const auto& entry : fs::recursive_directory_iterator(Private()))
            files[entry.path()] = Read(entry);
        files[Filed() / "important.pdf"] = Read(fs::directory_entry(Filed() / "important.pdf"));
        return files;
    }

    static Outside Read(const fs::directory_entry& entry) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        return {entry.is_regular_file() ? Contents(entry.path()) : std::string(), info.st_mtim};
    }

    // Regular files under `folder` whose bytes hold the private mark; links are not followed.
    static std::vector<std::string> HoldingThePicture(const fs::path& folder) {
        std::vector<std::string> holding;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (fs::is_regular_file(entry.symlink_status()) &&
                Contents(entry.path()).find(kPrivateMark) != std::string::npos)
                holding.push_back(entry.path().string());
        return holding;
    }

    std::map<fs::path, Outside> m_before;
};

// The name under which the case put something that is no page file, if any.
fs::path HostilePage(const fs::path& share) {
    for (const char* name : {"00001.jpg", "00001.tif"})
        if (fs::exists(fs::symlink_status(share / name)))
            return share / name;
    return {};
}

TEST_P(HostileShareTest, NothingOutsideTheShareIsReadReplacedOrWritten) {
    GetParam().make(*this);
    const fs::path hostilePage = HostilePage(Share());
    ASSERT_FALSE(hostilePage.empty());
    const auto noRecordsLeft = [this] {
        for (const std::string& name : Entries(Share() / CPendingPdf::kFolderName))
            if (name.ends_with(".job"))
                return false;
        return true;
    };
    EveryBoxAnswered boxes;
    ASSERT_TRUE(Start());
    const QString hostileName = QString::fromStdString(hostilePage.filename().string());
    // Told when the folder is shown: the strip leaves it out.
    EXPECT_TRUE(boxes.Texts().contains(hostileName) && boxes.Texts().contains(u"no page file of their own"))
        << boxes.Texts().toStdString();
    PumpUntil(noRecordsLeft);

    // A scan of its own goes on as usual: its page takes the next free number and is filed.
    FakeScanner::Script({{24}});
    Scan();
    PumpUntil([this] { return fs::exists(Filed() / "00002-00002.pdf"); });
    EXPECT_EQ(Entries(Filed()), (std::vector<std::string>{"00002-00002.pdf", "important.pdf"}));

    // The hostile page shown and put into a PDF, as the strip would.
    Doc()->ShowImageInfo(CString::FromUtf8(hostilePage.string()));
    EXPECT_NE(Pane(1).ToUtf8().find("宽度:0,"), std::string::npos) << Pane(1).ToUtf8();
    CPdfJob job;
    job.pages = {CString::FromUtf8(hostilePage.string())};
    job.target = CString::FromUtf8((Share() / "strip.pdf").string());
    job.skipBlank = TRUE;
    job.notify = Frame()->m_hWnd;
    theApp.m_pdfWorker.Queue(job);
    PumpUntil([&] {
        return boxes.Texts().contains(u"strip.pdf") ||
               boxes.Texts().contains(QString::fromStdString(hostilePage.string()));
    });
    EXPECT_FALSE(fs::exists(Share() / "strip.pdf"));

    // Clearing skips it: neither deleted nor deleted through, and not told of again.
    const qsizetype toldBefore = boxes.Texts().size();
    Command(ID_CLEAR_ALL);
    EXPECT_TRUE(fs::exists(fs::symlink_status(hostilePage)));
    EXPECT_FALSE(boxes.Texts().mid(toldBefore).contains(u"no page file of their own"));
    PumpUntil(noRecordsLeft);

    EXPECT_EQ(Entries(Filed()), (std::vector<std::string>{"00002-00002.pdf", "important.pdf"}));
    const std::map<fs::path, Outside> after = Snapshot();
    ASSERT_EQ(after.size(), m_before.size());
    for (const auto& [path, was] : m_before) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(after.at(path).bytes, was.bytes);
        EXPECT_EQ(after.at(path).changed.tv_sec, was.changed.tv_sec);
        EXPECT_EQ(after.at(path).changed.tv_nsec, was.changed.tv_nsec);
    }
    EXPECT_EQ(HoldingThePicture(Share()), std::vector<std::string>{});
    EXPECT_EQ(HoldingThePicture(Filed()), std::vector<std::string>{});
}

const HostileShare kHostileShares[] = {
    {"PageLinkedToAFileOutside",
     [](const HostileShareTest& t) { t.LinkPage(t.Private() / "private.jpg", t.Page()); }},
    {"PageLinkedToAFifo", [](const HostileShareTest& t) { t.LinkPage(t.Private() / "fifo", t.Page()); }},
    {"PageLinkedToAFolder",
     [](const HostileShareTest& t) { t.LinkPage(t.Private(), t.Share() / "00001.tif"); }},
    {"FifoAsAPage", [](const HostileShareTest& t) { ASSERT_EQ(::mkfifo(t.Page().c_str(), 0600), 0); }},
    // The attack as found: a record no station wrote, replacing a filed document with the picture.
    {"ForgedRecordReplacingAFiledDocument",
     [](const HostileShareTest& t) {
         t.LinkPage(t.Private() / "private.jpg", t.Page());
         t.WriteRecord("forged.job", t.ReplacingRecord(t.Filed(), "important.pdf"));
     }},
    // Even sealed with this user's key, a record never replaces.
    {"SealedRecordWithReplace",
     [](const HostileShareTest& t) {
         t.LinkPage(t.Private() / "private.jpg", t.Page());
         t.WriteRecord("replace.job", t.SealedByThisUser(t.ReplacingRecord(t.Filed(), "important.pdf")));
     }},
    {"SealedRecordNamingAnotherFolder",
     [](const HostileShareTest& t) {
         t.LinkPage(t.Private() / "private.jpg", t.Page());
         std::string text = t.ReplacingRecord(t.Private() / "photos", "new.pdf");
         text.erase(text.find("replace=1\n"), 10);
         t.WriteRecord("elsewhere.job", t.SealedByThisUser(text));
     }},
    // A record this user's station wrote, whose page was swapped for a link afterwards.
    {"RecordWhosePageIsALink",
     [](const HostileShareTest& t) {
         CPdfJob job;
         job.pages = {CString::FromUtf8(t.Page().string())};
         job.target = CString::FromUtf8((t.Filed() / "leak.pdf").string());
         const CString share = CString::FromUtf8(t.Share().string());
         ASSERT_TRUE(CPendingPdf::Record(job, share, {share, CString::FromUtf8(t.Filed().string())}));
         t.LinkPage(t.Private() / "private.jpg", t.Page());
     }},
    {"PendingFolderLinkedToAFolderOutside",
     [](const HostileShareTest& t) {
         t.LinkPage(t.Private() / "private.jpg", t.Page());
         fs::create_symlink(t.Private() / "photos", t.Share() / CPendingPdf::kFolderName);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileShareTest, testing::ValuesIn(kHostileShares),
                         [](const testing::TestParamInfo<HostileShare>& info) { return info.param.name; });

} // namespace
