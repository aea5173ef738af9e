// orlpdf: page files into one PDF/A-2b document, their JPEG and CCITT G4 bytes passed through; or a
// stack of pages split into documents at separator sheets, one PDF each; with --ocr, searchable.
#include <document/DocumentFiler.h>
#include <document/DocumentSeparator.h>
#include <document/NameTemplate.h>
#include <document/PageMarksReader.h>
#include <document/PdfDocument.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <getopt.h>
#include <malloc.h>

namespace {

// One Arguments value carries the whole command line. main fills it in the option loop, and checks
// how the options fit together only after the loop, so their order does not matter. It then writes
// one PDF itself or hands the pages to WriteSeparated. A wrong command line returns kUsage before
// a page is read. Standard output carries the paths of separated documents, the help or the
// version, while complaints go to standard error, so a script can read the paths alone.
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The defaults and the exit statuses are written out by hand here: a change to kDefaultLanguages,
// to NameTemplate::kDefault or to the three statuses above must be made in this text too.
const char kUsageText[] =
    "Usage: orlpdf -o OUT.pdf [--title TEXT] [--force] [--straighten] [--ocr [LANGS] [--jobs N]]\n"
    "              PAGE...\n"
    "       orlpdf --separate RULE [--barcode REGEX] [--name TEMPLATE] -d OUTDIR\n"
    "              [--straighten] [--ocr [LANGS] [--jobs N]] PAGE...\n"
    "Writes the page files, in the order given, as one PDF/A-2b document; or, with --separate,\n"
    "splits them into documents and writes one PDF each into OUTDIR, printing the path of\n"
    "each, one a line.\n"
    "JPEG pages and single-strip CCITT G4 TIFF pages go in as their own bytes; other images\n"
    "(TIFF, PNG, BMP, GIF; every frame of a multi-page TIFF) go in without loss.\n"
    "\n"
    "  -o, --output OUT.pdf     the document to write; an existing file is refused\n"
    "  -t, --title TEXT         the document's title (UTF-8)\n"
    "  -f, --force              replace OUT.pdf if it exists (atomically)\n"
    "  -r, --ocr [LANGS]        read the pages' text and lay it invisibly over each page, so the\n"
    "                           document can be searched and its text copied; LANGS are\n"
    "                           tesseract's language codes joined by + (letters, digits and _),\n"
    "                           default chi_sim+eng. A language whose data is missing: a line\n"
    "                           names the Debian package to install, and the document is\n"
    "                           written without text\n"
    "  -j, --jobs N             pages read at once with --ocr (default: the number of cores)\n"
    "      --straighten         set each page upright (by the page's rotation) and straight\n"
    "                           (drawing its image turned back by its tilt), the images' bytes\n"
    "                           unchanged; a page whose turn is unclear stays as scanned\n"
    "  -s, --separate RULE      patch, barcode or patch,barcode: a patch sheet 2, 3 or T ends\n"
    "                           the document before it and is in no PDF; a page with a barcode\n"
    "                           starts a new document as its first page\n"
    "  -b, --barcode REGEX      only barcodes whose whole text matches count (default: any)\n"
    "  -n, --name TEMPLATE      the documents' names from {first}, {last} (numbers in the first\n"
    "                           and last page's file names, else their places), {barcode} (the\n"
    "                           document's first barcode), {date} (YYYYMMDD), {time} (HHMMSS),\n"
    "                           {n} (its number); default {first}-{last}, also for a document\n"
    "                           without a barcode. A name is made safe for a file inside\n"
    "                           OUTDIR; a name taken gets -2, -3, ...: no file is replaced\n"
    "  -d, --directory OUTDIR   the folder for the documents\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Exit status: 0 when every document was written, 1 when one was not (one line on standard\n"
    "error names the file at fault), 2 for a wrong command line.\n";

struct Arguments {
    std::string output;
    // When empty, a separated document takes its file stem as title instead; a single document is
    // given the empty title as it is.
    std::string title;
    bool force = false;
    // Optional, so that an option given with an empty value differs from one not given: --separate
    // with an empty rule still takes the separating road and writes into OUTDIR.
    std::optional<std::string> separate;
    std::optional<std::string> barcode;
    std::string name{orl::NameTemplate::kDefault};
    std::string directory;
    orl::TextRecognition recognition;
    bool straighten = false;
    std::vector<std::string> pages;
};

// Above any value of an unsigned char (0x100 is 256), so that this option, which has no short
// letter, cannot collide with a letter getopt_long returns.
constexpr int kStraightenOption = 0x100;

constexpr char kDefaultLanguages[] = "chi_sim+eng";
// The message for a bad --jobs in main names this limit as a literal 1024; change both together.
constexpr int kMaxJobs = 1024;

// Returns the exit status, so that main can report and leave in one statement.
int usageError(const char* message) {
    std::fprintf(stderr, "orlpdf: %s (orlpdf --help shows the usage)\n", message);
    return kUsage;
}

// The digits of a page file's name, its number; else its place in the stack, from 1.
std::string PageLabel(const std::string& path, std::size_t place) {
    // The stem leaves the ending out, so a digit in it, as in "page.jp2", is not taken for the
    // page's number.
    const std::string stem = std::filesystem::path(path).stem().string();
    // Searched from the back: the last run of digits counts, so "scan2_0012a" gives "0012", not
    // "2". The parameter is unsigned char because isdigit is undefined for negative values, which
    // the bytes of a UTF-8 name can be as plain char.
    const auto end = std::find_if(stem.rbegin(), stem.rend(), [](unsigned char c) { return std::isdigit(c); });
    if (end == stem.rend())
        return std::to_string(place + 1);
    const auto begin = std::find_if(end, stem.rend(), [](unsigned char c) { return !std::isdigit(c); });
    // base() of a reverse iterator lies one place after the character it refers to. In
    // "scan2_0012a", end refers to the "2" at index 9 and begin to the "_" at 5, so the bases are
    // 10 and 6 and the range is "0012", leading zeros kept. In a name of digits only, begin is
    // rend() and its base the start of the string.
    return std::string(begin.base(), end.base());
}

// The document is written, without text, when a language is missing: say what to install.
void ReportMissingLanguages(const orl::PdfResult& result) {
    // Runs once per document written, so with --separate the same package can be named several
    // times.
    for (const std::string& package : result.missingLanguagePackages)
        std::fprintf(stderr, "orlpdf: language data missing, written without text: install the package %s\n",
                     package.c_str());
}

// A word that reads as tesseract language codes ("eng", "chi_sim+eng"), not as a page file.
bool OcrLanguagesLike(const char* word) {
    const std::string text(word);
    // The test for empty is needed because all_of is true for an empty range. "chi_sim+eng"
    // passes; "page1.tif" fails on its dot and "scans/1" on its slash.
    return !text.empty() && text.front() != '-' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '+'; });
}

// "--jobs N": 1 to kMaxJobs.
std::optional<int> ParseJobs(const char* text) {
    char* end = nullptr;
    const long jobs = std::strtol(text, &end, 10);
    // In order: no digits at all, something after the number ("4x"), out of range. A number too
    // large for long comes back from strtol as LONG_MAX or LONG_MIN and fails the range test, so
    // errno need not be looked at; the range also makes the cast to int lossless.
    if (end == text || *end != '\0' || jobs < 1 || jobs > kMaxJobs)
        return std::nullopt;
    return static_cast<int>(jobs);
}

// Works in two passes: the marks of all pages are read first, then the documents are written,
// since the separator's last document may still grow while pages come. A document that fails does
// not stop the ones after it.
int WriteSeparated(const Arguments& arguments, const orl::SeparationRule& rule, const orl::NameTemplate& names) {
    const orl::PageMarksReader reader;
    orl::DocumentSeparator separator(rule);
    for (const std::string& page : arguments.pages)
        // A page that cannot be read has no marks: it stays in its document, whose PDF then names it.
        separator.Add(reader.Read(page).value_or(orl::PageMarks{}));
    // Taken once for the run, so {date} and {time} are the same in each document's name however
    // long the writing takes.
    const std::time_t now = std::time(nullptr);
    orl::NameFields fields;
    localtime_r(&now, &fields.when);
    int status = kWritten;
    for (const orl::SeparatedDocument& document : separator.Documents()) {
        orl::PdfDocument pdf;
        // The separator's page numbers serve as indices into arguments.pages. That holds only
        // because Add was called exactly once per page, in order, unreadable pages included;
        // skipping one would shift all the pages after it.
        for (const std::size_t page : document.pages)
            pdf.AddPage(arguments.pages[page]);
        fields.first = PageLabel(arguments.pages[document.pages.front()], document.pages.front());
        fields.last = PageLabel(arguments.pages[document.pages.back()], document.pages.back());
        fields.barcode = document.barcode;
        const std::string stem = names.NameFor(fields);
        // Counted whether or not the write below succeeds, so {n} stays the document's place in
        // the scan and a failed document leaves a gap.
        ++fields.number;
        // The stem is the name before the filer looks for a free one: a document filed as
        // "1-4-2.pdf" still has the title "1-4".
        pdf.SetTitle(arguments.title.empty() ? stem : arguments.title);
        pdf.SetTextRecognition(arguments.recognition);
        pdf.SetStraightening(arguments.straighten);
        const orl::FiledDocument filed = orl::DocumentFiler::Write(pdf, arguments.directory, stem);
        ReportMissingLanguages(filed.result);
        if (filed.result.Ok()) {
            // The path comes from the filer, not from the stem, as the name may have gained a
            // "-2".
            std::printf("%s\n", filed.path.c_str());
        } else {
            std::fprintf(stderr, "orlpdf: %s\n", filed.result.Message().c_str());
            // Never set back to kWritten: one failure decides the exit status even when later
            // documents succeed.
            status = kFailed;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // qpdf holds each image's data in a buffer of its own while writing it: memory freed after one
    // page is kept for the next instead of being handed back to the system and faulted in again.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    static const option kOptions[] = {
        {"output", required_argument, nullptr, 'o'}, {"title", required_argument, nullptr, 't'},
        {"force", no_argument, nullptr, 'f'},        {"separate", required_argument, nullptr, 's'},
        {"barcode", required_argument, nullptr, 'b'}, {"name", required_argument, nullptr, 'n'},
        {"directory", required_argument, nullptr, 'd'}, {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {"ocr", optional_argument, nullptr, 'r'},
        {"jobs", required_argument, nullptr, 'j'},   {"straighten", no_argument, nullptr, kStraightenOption},
        {nullptr, 0, nullptr, 0},
    };
    Arguments arguments;
    // Silences getopt's own messages; usageError prints the one line instead.
    opterr = 0;
    // The leading colon makes a missing value come back as ':' rather than '?', which gives it a
    // message of its own. An option given twice keeps its last value.
    for (int option; (option = getopt_long(argc, argv, ":o:t:fs:b:n:d:r::j:hV", kOptions, nullptr)) != -1;) {
        switch (option) {
        case 'o':
            arguments.output = optarg;
            break;
        case 't':
            arguments.title = optarg;
            break;
        case 'f':
            arguments.force = true;
            break;
        case 's':
            arguments.separate = optarg;
            break;
        case 'b':
            arguments.barcode = optarg;
            break;
        case 'n':
            arguments.name = optarg;
            break;
        case 'd':
            arguments.directory = optarg;
            break;
        // getopt gives an optional value only when it is attached to the option, so a separate
        // word is fetched by hand. Moving optind past it keeps it out of the pages: in "orlpdf -r
        // eng 1.tif" optind goes from 2 to 3, and the pages begin at 1.tif.
        case 'r':
            // "--ocr LANGS" as well as "--ocr=LANGS": a following word without a dot or slash is
            // taken as the languages, not as a page file.
            if (!optarg && optind < argc && OcrLanguagesLike(argv[optind]))
                optarg = argv[optind++];
            // An empty "--ocr=" falls back to the default too, so languages is never empty once
            // --ocr was given; Enabled() relies on that below.
            arguments.recognition.languages = optarg && *optarg ? optarg : kDefaultLanguages;
            break;
        case 'j': {
            const std::optional<int> jobs = ParseJobs(optarg);
            if (!jobs)
                return usageError("--jobs takes a number from 1 to 1024");
            arguments.recognition.jobs = *jobs;
            break;
        }
        case kStraightenOption:
            arguments.straighten = true;
            break;
        // Leaves at once: options after it are not looked at, but an error before it has already
        // ended the run.
        case 'h':
            std::fputs(kUsageText, stdout);
            return kWritten;
        case 'V':
            std::printf("orlpdf %s\n", ORL_VERSION);
            return kWritten;
        case ':':
            return usageError("an option lacks its value");
        default:
            return usageError("unknown option");
        }
    }
    // By now getopt_long has moved the words that are no options to the end of argv, so pages may
    // stand between options; after "--" a page's name may begin with a dash.
    arguments.pages.assign(argv + optind, argv + argc);
    // Every document of the run reads with the same engines, loaded once.
    if (arguments.recognition.Enabled())
        arguments.recognition.engines = std::make_shared<orl::TextEngines>();
    // 0 stands for no --jobs, which works because ParseJobs refuses 0.
    if (arguments.recognition.jobs > 0 && !arguments.recognition.Enabled())
        return usageError("--jobs is for --ocr");
    if (arguments.separate) {
        std::optional<orl::SeparationRule> rule = orl::SeparationRule::Parse(*arguments.separate);
        const std::optional<orl::NameTemplate> names = orl::NameTemplate::Parse(arguments.name);
        if (!rule)
            return usageError("--separate takes patch, barcode or patch,barcode");
        // Comes after the test of rule, which it dereferences.
        if (arguments.barcode && !rule->SetBarcodePattern(*arguments.barcode))
            return usageError("--barcode is no valid regular expression");
        if (!names)
            return usageError("--name has an unknown field or an open brace");
        // The names come from the template and the filer never replaces a file, so -o and --force
        // would have nothing to act on.
        if (arguments.directory.empty() || !arguments.output.empty() || arguments.force)
            return usageError("--separate writes into -d OUTDIR, without -o or --force");
        if (arguments.pages.empty())
            return usageError("no page files");
        return WriteSeparated(arguments, *rule, *names);
    }
    if (arguments.output.empty())
        return usageError("no output file (-o OUT.pdf)");
    if (arguments.pages.empty())
        return usageError("no page files");

    orl::PdfDocument document(arguments.pages, arguments.title);
    document.SetTextRecognition(arguments.recognition);
    document.SetStraightening(arguments.straighten);
    const orl::PdfResult result = document.Write(
        arguments.output, arguments.force ? orl::PdfDocument::Output::Replace : orl::PdfDocument::Output::Create);
    // Comes before the test for failure because a document lacking language data still counts as
    // written.
    ReportMissingLanguages(result);
    if (!result.Ok()) {
        std::fprintf(stderr, "orlpdf: %s\n", result.Message().c_str());
        return kFailed;
    }
    return kWritten;
}
