// Searchable documents: pages of known Chinese and English lines, as the station writes them, read
// by the engine and laid under the pictures as invisible text that pdftotext and poppler find where
// the words are; a missing language and a stop request.
#include "PdfTestFiles.h"
#include "TextPage.h"

#include <document/PdfDocument.h>
#include <document/TextEngines.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <poppler/qt6/poppler-qt6.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using orl::PdfDocument;
using orl::PdfResult;
using orl::TextRecognition;
using namespace orl::test;

// Has to match the `dpi` of the layouts used here, which keep the default of 300; otherwise
// poppler's points and the drawn pixels would not compare.
constexpr double kDpi = 300;
// A point is 1/72 in, so 72 points make 300 pixels.
constexpr double kPixelsPerPoint = kDpi / 72;

// A page of the document, the phrases to be found on it and where they were drawn.
struct KnownPage {
    const char* name;
    PageFile file;
    TextPageLayout layout;
    std::vector<std::string> lines;
    // Several words of one English line.
    std::size_t englishLine;
    // Each of its words is also looked up alone by PhraseBox, which takes the first match in the
    // line, so no word may occur earlier in that line, not even inside another word.
    std::string englishPhrase;
    // Several characters of one Chinese line.
    std::size_t chineseLine;
    // Like the English phrase, it may occur just once on the page, since the search is expected to
    // give a single hit.
    std::string chinesePhrase;
};

// One clean grey page, one bilevel page and one grey page that is both turned by a degree and
// noisy. The line numbers count from 0 and must follow any change to the lines. The list is built
// anew for each call with the same content, so a test can ask again for what it drew.
std::vector<KnownPage> knownPages() {
    TextPageLayout turned;
    turned.turnDegrees = 1;
    turned.noisyPaper = true;
    return {
        {"00001.jpg", PageFile::GreyJpeg, TextPageLayout{},
         {"档案室每天收到大量的合同和发票", "The archive receives many contracts every day", "请在三个工作日内完成扫描和归档"},
         1, "receives many contracts", 0, "档案室每天"},
        {"00002.tif", PageFile::G4, TextPageLayout{},
         {"Please scan and file them within three days", "这份合同的编号写在第一页上", "Every page keeps its own picture"},
         0, "file them within", 1, "合同的编号"},
        {"00003.jpg", PageFile::GreyJpeg, turned,
         {"办公室的同事可以按关键词查找文件", "Search finds the contract by one word", "每一页的文字都能被复制"},
         1, "the contract by one", 0, "按关键词查找"},
    };
}

// Poppler's box of a phrase or word, in points, taken to pixels.
QRectF inPixels(const QRectF& points) {
    return QRectF(points.topLeft() * kPixelsPerPoint, points.size() * kPixelsPerPoint);
}

// The text's box lies over the ink: it holds the ink's middle and covers most of the ink's width,
// without running far beyond it.
void expectOver(const QRectF& text, const QRectF& ink, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(text.contains(ink.center())) << "text box " << text.x() << "," << text.y() << " " << text.width()
                                             << "x" << text.height() << "; ink " << ink.x() << "," << ink.y() << " "
                                             << ink.width() << "x" << ink.height();
    // For ink 400 pixels wide, at least 340 must be shared, and the text box may be at most 480
    // wide. The width is checked from both sides, as a box over the whole line would also hold the
    // ink's middle.
    const QRectF common = text.intersected(ink);
    EXPECT_GE(common.width(), 0.85 * ink.width()) << "text box " << text.x() << "," << text.y() << " " << text.width()
                                             << "x" << text.height() << "; ink " << ink.x() << "," << ink.y() << " "
                                             << ink.width() << "x" << ink.height();
    EXPECT_LE(text.width(), 1.2 * ink.width());
    // The height gets more room than the width, because a text box spans the font's line height
    // while the ink box fits the drawn strokes closely.
    EXPECT_LE(text.height(), 2.0 * ink.height());
}

// The words of `phrase`, as poppler lists them on the page, each over its ink.
void expectWordsOver(const Poppler::Page& page, const KnownPage& known) {
    const auto boxes = page.textList();
    std::vector<std::string> words;
    std::istringstream split(known.englishPhrase);
    for (std::string word; split >> word;)
        words.push_back(word);
    // Looks for the words as an unbroken run among the page's boxes. The sum on the left keeps the
    // bound right when there are fewer boxes than words, where subtracting the unsigned sizes
    // would wrap round.
    for (std::size_t first = 0; first + words.size() <= boxes.size(); ++first) {
        bool match = true;
        for (std::size_t i = 0; i < words.size() && match; ++i)
            match = boxes[first + i]->text().toStdString() == words[i];
        if (!match)
            continue;
        for (std::size_t i = 0; i < words.size(); ++i)
            expectOver(inPixels(boxes[first + i]->boundingBox()), TextPage(known.lines, known.layout).PhraseBox(known.englishLine, words[i]),
                       known.name + (": word " + words[i]));
        // The first matching run settles the check, so the failure below is reached only if no run
        // matched.
        return;
    }
    ADD_FAILURE() << known.name << ": poppler lists no words " << known.englishPhrase;
}

// The document's one image on each page, as pdfimages writes it out.
std::string extractedJpeg(const std::filesystem::path& pdf, int page, const ScratchFolder& folder) {
    const std::string n = std::to_string(page);
    // With -j a JPEG image is written out as its stored bytes, not decoded. Limiting the run to
    // one page makes the numbering start at 000 each time, which gives the fixed file name read
    // below.
    Shell("pdfimages -j -f " + n + " -l " + n + " " + Quoted(pdf.string()) + " " + Quoted((folder / "image").string()));
    const std::string bytes = ReadBytes(folder / "image-000.jpg");
    // Removed so that the next call cannot read this page's picture again if pdfimages writes
    // none.
    std::filesystem::remove(folder / "image-000.jpg");
    return bytes;
}

// Goes from the files to the finished document in stages: progress and result first, then the
// file's structure through command line tools, then each page's text, picture and word positions
// through poppler.
TEST(TextRecognition, ChineseAndEnglishLinesAreFoundOverTheirWordsOnEveryKindOfPage) {
    ScratchFolder folder;
    std::vector<std::string> files;
    for (const KnownPage& known : knownPages()) {
        TextPage(known.lines, known.layout).Save(folder / known.name, known.file);
        files.push_back((folder / known.name).string());
    }
    PdfDocument document(files, "合同");
    TextRecognition recognition;
    recognition.languages = "chi_sim+eng";
    recognition.jobs = 2;
    // With two jobs, notices might come from different threads; the lock keeps the list whole.
    std::mutex mutex;
    std::vector<std::pair<int, int>> progress;
    recognition.progress = [&](int done, int total) {
        const std::lock_guard lock(mutex);
        progress.emplace_back(done, total);
    };
    document.SetTextRecognition(recognition);
    const auto pdf = folder / "searchable.pdf";
    const PdfResult result = document.Write(pdf.string());
    ASSERT_TRUE(result.Ok()) << result.Message();
    EXPECT_TRUE(result.missingLanguagePackages.empty());
    // The first notice precedes any finished page. The number is a count of finished pages and not
    // a page number, so the list is the same whichever page is done first.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    const auto check = Shell("qpdf --check " + Quoted(pdf.string()), true);
    EXPECT_EQ(check.status, 0) << check.output;
    const std::string fonts = Shell("pdffonts " + Quoted(pdf.string())).output;
    // The columns of pdffonts after the encoding are embedded, subset and Unicode map: the font
    // must be embedded whole, and its map is what lets the text be copied and searched.
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(CID TrueType\s+Identity-H\s+yes\s+no\s+yes)"))) << fonts;
    const std::string metadata = Shell("pdfinfo -meta " + Quoted(pdf.string())).output;
    // Part 2 with conformance B is the claim to be PDF/A-2b. It is read from the metadata and does
    // not by itself prove conformance.
    EXPECT_NE(metadata.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    // The document is rewritten with its streams unpacked and without object streams, so that a
    // plain text search can see the dictionaries. /GTS_PDFA1 marks the output intent that PDF/A
    // uses for its colours.
    const std::string objects = Shell("qpdf --qdf --object-streams=disable " + Quoted(pdf.string()) + " -").output;
    EXPECT_NE(objects.find("/S /GTS_PDFA1"), std::string::npos);

    const std::unique_ptr<Poppler::Document> viewer = Poppler::Document::load(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(viewer);
    const std::vector<KnownPage> pages = knownPages();
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        const KnownPage& known = pages[i];
        SCOPED_TRACE(known.name);
        // The command line tools count pages from 1, poppler's page() from 0.
        EXPECT_EQ(TextLines(pdf, i + 1), known.lines);
        // The JPEG must reach the PDF byte for byte, without being compressed again. The G4 page
        // has no JPEG bytes to compare.
        if (known.file == PageFile::GreyJpeg) {
            EXPECT_EQ(extractedJpeg(pdf, i + 1, folder), ReadBytes(folder / known.name));
        }

        const std::unique_ptr<Poppler::Page> page = viewer->page(i);
        // Used for its geometry alone: PhraseBox works out the ink's place from the layout, so
        // nothing is drawn a second time.
        const TextPage drawn(known.lines, known.layout);
        for (const auto& [line, phrase] : {std::pair(known.englishLine, known.englishPhrase),
                                           std::pair(known.chineseLine, known.chinesePhrase)}) {
            const QList<QRectF> found = page->search(QString::fromStdString(phrase));
            // A second hit would mean that text was laid down twice. The check also stops the test
            // before front() is called on an empty list.
            ASSERT_EQ(found.size(), 1) << phrase;
            expectOver(inPixels(found.front()), drawn.PhraseBox(line, phrase), phrase);
        }
        expectWordsOver(*page, known);
    }
}

// A JPEG page stored turned and shown upright by its orientation tag (as a turn that could not be
// lossless leaves it): its bytes pass through, the PDF page turns, and the text read from the upright
// page lies over its words on the turned page.
TEST(TextRecognition, ATaggedPageIsReadUprightAndItsTextLiesOverItsWords) {
    ScratchFolder folder;
    const KnownPage known = knownPages().front();
    const auto upright = folder / "upright.jpg";
    TextPage(known.lines, known.layout).Save(upright, PageFile::GreyJpeg);
    // The stored picture turned back by what the tag turns it on: 6 shows it turned right, 8 left.
    const std::vector<std::pair<const char*, int>> tags = {{"-90", 6}, {"90", 8}};
    std::vector<std::string> files;
    for (const auto& [rotation, tag] : tags) {
        const auto stored = folder / ("tagged" + std::to_string(tag) + ".jpg");
        // Turning compresses the picture again, so the stored file differs from the upright one,
        // and the bytes in the PDF are compared with the stored file. The tag is written
        // afterwards, onto the finished file.
        Convert(Quoted(upright.string()) + " -rotate " + rotation + " -quality 92", stored);
        TagOrientation(stored, tag);
        files.push_back(stored.string());
    }
    PdfDocument document(files);
    TextRecognition recognition;
    recognition.languages = "chi_sim+eng";
    recognition.jobs = 2;
    document.SetTextRecognition(recognition);
    const auto pdf = folder / "turned.pdf";
    const PdfResult result = document.Write(pdf.string());
    ASSERT_TRUE(result.Ok()) << result.Message();

    const std::unique_ptr<Poppler::Document> viewer = Poppler::Document::load(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(viewer);
    // Both pages are measured against the one upright layout, so a page turned the wrong way, or
    // text that did not turn with its picture, would miss the ink.
    const TextPage drawn(known.lines, known.layout);
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(extractedJpeg(pdf, i + 1, folder), ReadBytes(files[i]));
        EXPECT_EQ(TextLines(pdf, i + 1), known.lines);
        const std::unique_ptr<Poppler::Page> page = viewer->page(i);
        const QList<QRectF> found = page->search(QString::fromStdString(known.englishPhrase));
        ASSERT_EQ(found.size(), 1);
        expectOver(inPixels(found.front()), drawn.PhraseBox(known.englishLine, known.englishPhrase),
                   known.englishPhrase);
    }
}

// Points the engine at a folder of language data for as long as it lives.
class LanguageFolder {
public:
    // Links just the named languages into an empty folder, so that others installed on the machine
    // count as missing. A link is made even if its target does not exist.
    explicit LanguageFolder(const std::vector<std::string>& languages) {
        for (const std::string& language : languages)
            std::filesystem::create_symlink("/usr/share/tesseract-ocr/5/tessdata/" + language + ".traineddata",
                                            m_folder / (language + ".traineddata"));
        ::setenv("TESSDATA_PREFIX", m_folder.Path().c_str(), 1);
    }
    // The variable belongs to the whole process and is removed, not set back to an earlier value,
    // so two of these objects must not overlap.
    ~LanguageFolder() { ::unsetenv("TESSDATA_PREFIX"); }

private:
    // Destroyed after the destructor's body has run, so the variable is gone before the folder it
    // names.
    ScratchFolder m_folder;
};

TEST(TextRecognition, AMissingLanguageLeavesTheDocumentWithoutTextNamingItsPackage) {
    ScratchFolder folder;
    const auto page = folder / "00001.tif";
    TextPage({"Every page keeps its own picture"}, TextPageLayout{.width = 900, .height = 150}).Save(page, PageFile::G4);
    // A named object, because the folder has to last through all the cases below.
    const LanguageFolder onlyEnglish({"eng"});
    const struct {
        const char* languages;
        // The packages expected, in the order of the languages asked for, without those that are
        // present. The underscore of a language turns into a hyphen: chi_tra gives
        // tesseract-ocr-chi-tra.
        std::vector<std::string> packages;
    } cases[] = {
        {"chi_sim+eng", {"tesseract-ocr-chi-sim"}},
        {"eng+deu+chi_tra", {"tesseract-ocr-deu", "tesseract-ocr-chi-tra"}},
        // Never handed to the engine as a path.
        {"../tessdata/eng", {"tesseract-ocr-../tessdata/eng"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages);
        PdfDocument document({page.string()});
        TextRecognition recognition;
        recognition.languages = c.languages;
        document.SetTextRecognition(recognition);
        const auto pdf = folder / "plain.pdf";
        // Each case writes to the same path, hence Replace.
        const PdfResult result = document.Write(pdf.string(), PdfDocument::Output::Replace);
        ASSERT_TRUE(result.Ok()) << result.Message();
        EXPECT_EQ(result.missingLanguagePackages, c.packages);
        // One missing language leaves out all text, even though English is there and the line is
        // English. The write still succeeds and gives a valid document.
        EXPECT_EQ(TextLines(pdf, 1), std::vector<std::string>{});
        EXPECT_EQ(Shell("qpdf --check " + Quoted(pdf.string())).status, 0);
    }
}

TEST(TextRecognition, AStopRequestEndsTheWriteWithoutAFile) {
    ScratchFolder folder;
    std::vector<std::string> files;
    for (const char* name : {"00001.jpg", "00002.jpg"}) {
        TextPage({"档案室每天收到大量的合同和发票", "The archive receives many contracts every day"}, TextPageLayout{})
            .Save(folder / name, PageFile::GreyJpeg);
        files.push_back((folder / name).string());
    }
    // Three moments for the request: before the write begins, between two pages from within the
    // progress notice, and from another thread in the middle of a page.
    enum class When { Before, AfterFirstPage, WhileReading };
    for (const When when : {When::Before, When::AfterFirstPage, When::WhileReading}) {
        SCOPED_TRACE(static_cast<int>(when));
        std::stop_source stop;
        TextRecognition recognition;
        recognition.languages = "chi_sim+eng";
        // With a single job the pages are read one after the other, so when one page is reported
        // done the other is still to be read.
        recognition.jobs = 1;
        recognition.stop = stop.get_token();
        if (when == When::Before)
            stop.request_stop();
        if (when == When::AfterFirstPage)
            recognition.progress = [&stop](int done, int) {
                if (done == 1)
                    stop.request_stop();
            };
        // Declared after `stop`, so it is joined before the source it uses is destroyed. It stays
        // empty in the other two cases.
        std::jthread stopper;
        // While the second page is read: the engine's cancel hook ends it.
        if (when == When::WhileReading)
            recognition.progress = [&](int done, int) {
                // Notices also come for other counts, such as 0 at the start; acting on 1 alone
                // starts a single thread.
                if (done != 1)
                    return;
                // The wait happens on a thread of its own, because sleeping inside the notice
                // would hold up the reading it is meant to interrupt. The 100 ms give the second
                // page time to get under way.
                stopper = std::jthread([&stop] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    stop.request_stop();
                });
            };
        PdfDocument document(files);
        document.SetTextRecognition(recognition);
        const PdfResult result = document.Write((folder / "stopped.pdf").string());
        EXPECT_EQ(result.status, PdfResult::Status::Stopped);
        // The folder holds just the two inputs, so neither the document nor a temporary file
        // beside them is left behind.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"00001.jpg", "00002.jpg"}));
    }
}

// The caller's hold on recognition, as the station holds it during a scan.
class Hold {
public:
    // The flag changes under the lock, so a waiter cannot miss the change between testing it and
    // going to sleep. There is no way back to being held.
    void Release() {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Returns on release or on a stop request without saying which, so the caller has to look at
    // its token. The call is counted before the wait, which lets the test see a caller that is
    // still blocked; after the release calls return at once but still count.
    void Wait(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        ++m_calls;
        m_changed.wait(lock, stop, [this] { return !m_held; });
    }
    int Calls() {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    // The plain condition_variable has no wait that takes a stop token.
    std::condition_variable_any m_changed;
    bool m_held = true;
    int m_calls = 0;
};

TEST(TextRecognition, ReadingWaitsWhileHeldBackAndStopsWhileWaiting) {
    ScratchFolder folder;
    const auto page = folder / "00001.jpg";
    TextPage({"档案室每天收到大量的合同和发票", "The archive receives many contracts every day"}, TextPageLayout{})
        .Save(page, PageFile::GreyJpeg);
    for (const bool stopWhileHeld : {false, true}) {
        SCOPED_TRACE(stopWhileHeld);
        Hold hold;
        std::stop_source stop;
        // Atomic because the notices come while the test's own thread reads the count.
        std::atomic<int> notices{0};
        std::atomic<int> done{0};
        TextRecognition recognition;
        recognition.languages = "chi_sim+eng";
        recognition.stop = stop.get_token();
        recognition.pause = [&hold](std::stop_token token) { hold.Wait(token); };
        recognition.progress = [&](int pages, int) {
            ++notices;
            done = pages;
        };
        PdfDocument document({page.string()});
        document.SetTextRecognition(recognition);
        // Filled by the writer thread and read only after the join, so it needs no lock.
        std::optional<PdfResult> result;
        const auto pdf = folder / (stopWhileHeld ? "stopped.pdf" : "held.pdf");
        // The write blocks while held, so it runs on its own thread, leaving this one free to
        // release or stop it. Declared last, the thread is joined before anything it refers to is
        // destroyed.
        std::jthread writer([&] { result = document.Write(pdf.string()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Not even the opening notice for 0 pages may come while reading is held back, whereas the
        // pause itself must have been called by now.
        EXPECT_EQ(notices, 0);
        EXPECT_GE(hold.Calls(), 1);
        if (stopWhileHeld)
            stop.request_stop();
        else
            hold.Release();
        // Write has to return in both cases. If a stop request did not wake the held reader, the
        // test would hang here.
        writer.join();
        if (stopWhileHeld) {
            EXPECT_EQ(result->status, PdfResult::Status::Stopped);
            EXPECT_FALSE(std::filesystem::exists(pdf));
        } else {
            ASSERT_TRUE(result->Ok()) << result->Message();
            EXPECT_EQ(done, 1);
            // Asked between the words too, not only before the page.
            EXPECT_GT(hold.Calls(), 2);
            EXPECT_NE(Shell("pdftotext " + Quoted(pdf.string()) + " -").output.find("档案室每天"),
                      std::string::npos);
        }
    }
}

// A stack separated into short documents: each is read with the engines kept from the one before.
TEST(TextRecognition, EnginesKeptBetweenDocumentsAreLoadedOnce) {
    ScratchFolder folder;
    // Shared by all three documents and kept alive here, so the engines outlast each document that
    // used them.
    const auto engines = std::make_shared<orl::TextEngines>();
    for (const char* phrase : {"Every page keeps its own picture", "Search finds the contract", "Invoices are kept"}) {
        SCOPED_TRACE(phrase);
        const auto page = folder / "00001.tif";
        TextPage({phrase}, TextPageLayout{.width = 900, .height = 150}).Save(page, PageFile::G4);
        TextRecognition recognition;
        recognition.languages = "eng";
        // One job needs one engine at a time, which is what makes the count of 1 below exact.
        recognition.jobs = 1;
        recognition.engines = engines;
        PdfDocument document({page.string()});
        document.SetTextRecognition(recognition);
        const auto pdf = folder / "short.pdf";
        ASSERT_TRUE(document.Write(pdf.string(), PdfDocument::Output::Replace).Ok());
        // Page and PDF keep their names from round to round, so the differing phrases show that
        // each document was read anew and no text was carried over with the engine.
        EXPECT_EQ(TextLines(pdf, 1), std::vector<std::string>{phrase});
    }
    // Three documents but one load: each round after the first took the engine left by the one
    // before.
    EXPECT_EQ(engines->Loaded(), 1);
}

// A blank scrap of paper in English: quick to read even at the lowest priority on a busy machine.
TEST(TextRecognition, BackgroundReadingRunsAtTheLowestPriority) {
    ScratchFolder folder;
    const auto page = folder / "00001.tif";
    TextPage({}, TextPageLayout{.width = 64, .height = 64}).Save(page, PageFile::G4);
    TextRecognition recognition;
    recognition.languages = "eng";
    recognition.background = true;
    int nice = 0;
    // On Linux, PRIO_PROCESS with a thread id gives the nice value of that one thread. The notice
    // therefore measures the thread it is called on, and the value is read after Write has
    // returned.
    recognition.progress = [&nice](int, int) { nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    PdfDocument document({page.string()});
    document.SetTextRecognition(recognition);
    EXPECT_TRUE(document.Write((folder / "quiet.pdf").string()).Ok());
    // 19 is the highest nice value and so the lowest priority.
    EXPECT_EQ(nice, 19);
    // The calling thread must keep its own priority, since an unprivileged thread usually cannot
    // lower its nice value again. The check expects the tests to be started at the normal priority
    // of 0.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), 0);
}

} // namespace

int main(int argc, char** argv) {
    // Qt's fonts need the application object before the first page is drawn or measured, and it
    // has to outlive the tests, so it is made here and not in a test.
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
