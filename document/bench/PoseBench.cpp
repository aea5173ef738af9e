// Pages set upright and straight, in one run on 24 pages of known text fed turned and tilted (Chinese,
// English, mixed, short letters, forms with rules, photographs, blank backs; G4 and grey JPEG, 200
// and 300 dpi):
//   - orientation: right, left as scanned, turned wrongly (target: every text page right, none
//     wrong, pages without text never turned);
//   - residual tilt after straightening, |found - fed|, on the pages whose tilt was found: mean and
//     worst (targets at most 0.1 and 0.3 degrees);
//   - time of the analysis against tesseract --psm 0 (its orientation detection) on the same pages:
//     target at most 0.1x;
//   - orlpdf --straighten's PDF against the page files' total: target at most 1% above;
//   - on a tilted page, the character error rate of pdftotext's text of our PDF against the known
//     text, beside tesseract's own plain text's: target at most +0.005.
#include "FedSheet.h"

#include <document/PagePoseReader.h>
#include <document/PdfDocument.h>

#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orl::test;
namespace fs = std::filesystem;

struct Fed {
    SheetContent content;
    Feeding feeding;
};

std::vector<Fed> stack() {
    using enum SheetContent;
    const PageFile g4 = PageFile::G4, jpeg = PageFile::GreyJpeg;
    return {
        {English, {g4, 300, 0, 1.3}},   {English, {jpeg, 200, 2, -2.7}}, {English, {g4, 200, 1, 4.8}},
        {English, {jpeg, 300, 3, -0.4}}, {Chinese, {g4, 300, 0, -3.5}},  {Chinese, {jpeg, 200, 2, 2.1}},
        {Chinese, {g4, 200, 1, -1.1}},  {Chinese, {jpeg, 300, 3, 4.2}},  {Mixed, {g4, 300, 0, 0.8}},
        {Mixed, {jpeg, 200, 2, -4.5}},  {Mixed, {g4, 200, 1, 2.9}},      {Mixed, {jpeg, 300, 3, -1.8}},
        {Letter, {g4, 300, 2, 3.3}},    {Letter, {jpeg, 200, 0, -0.6}},  {Letter, {g4, 200, 1, 1.6}},
        {Form, {g4, 300, 0, -2.2}},     {Form, {jpeg, 200, 2, 3.7}},     {Form, {g4, 200, 3, -4.1}},
        {Photo, {jpeg, 300, 0, 2.4, 0.3}}, {Photo, {jpeg, 200, 2, -1.4}}, {Photo, {jpeg, 300, 1, 0.3, 0.3}},
        {Blank, {g4, 200, 0, 0}},       {Blank, {jpeg, 300, 2, 2.0, 0.3}}, {English, {g4, 300, 0, -5.0}},
    };
}

template <typename Work>
double seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Without white space (Chinese is written without it, and the engine puts spaces between
// characters): what a search of the text sees.
std::u32string bare(const std::string& text) {
    std::u32string out;
    for (const char32_t c : QString::fromStdString(text).toStdU32String())
        if (!QChar::isSpace(c))
            out += c;
    return out;
}

double errorRate(const std::u32string& known, const std::u32string& got) {
    std::vector<std::size_t> row(got.size() + 1);
    for (std::size_t j = 0; j <= got.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= known.size(); ++i) {
        std::size_t previous = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= got.size(); ++j) {
            const std::size_t here = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, previous + (known[i - 1] != got[j - 1])});
            previous = here;
        }
    }
    return static_cast<double>(row[got.size()]) / known.size();
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("orl-turn-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<Fed> fed = stack();
    std::vector<std::string> pages;
    std::uintmax_t pageBytes = 0;
    for (std::size_t i = 0; i < fed.size(); ++i) {
        const Feeding& feeding = fed[i].feeding;
        const fs::path page = folder / ((i < 9 ? "0000" : "000") + std::to_string(i + 1) +
                                        (feeding.file == PageFile::G4 ? ".tif" : ".jpg"));
        TextPage(FedSheet::Lines(fed[i].content), FedSheet::Layout(fed[i].content, feeding)).Save(page, feeding.file);
        pages.push_back(page.string());
        pageBytes += fs::file_size(page);
    }
    std::printf("load average before: %s\n", loadAverage().c_str());

    std::vector<orl::PagePose> found(pages.size());
    const double analysis = seconds([&] {
        for (std::size_t i = 0; i < pages.size(); ++i)
            found[i] = orl::PagePoseReader::Read(pages[i]);
    });
    const double osd = seconds([&] {
        for (const std::string& page : pages)
            if (std::system(("OMP_THREAD_LIMIT=1 tesseract " + page + " - --psm 0 >/dev/null 2>&1").c_str()) < 0)
                std::fprintf(stderr, "tesseract failed\n");
    });

    int right = 0, leftAsScanned = 0, wrong = 0, blankTurned = 0, textPages = 0, tilts = 0, tiltsMissed = 0;
    double residualSum = 0, residualWorst = 0;
    std::printf("%-4s %-8s %-5s %4s %8s | %6s %8s\n", "page", "kind", "dpi", "fed", "tilt", "found", "tilt");
    for (std::size_t i = 0; i < fed.size(); ++i) {
        const Feeding& feeding = fed[i].feeding;
        const int expected = FedSheet::UprightQuarterTurns(feeding);
        const bool text = fed[i].content != SheetContent::Blank;
        textPages += text;
        if (found[i].quarterTurns == expected)
            right += text;
        else if (found[i].quarterTurns == 0)
            ++leftAsScanned;
        else
            ++wrong;
        blankTurned += !text && found[i].quarterTurns != 0;
        if (text && found[i].tiltDegrees != 0) {
            ++tilts;
            const double residual = std::abs(found[i].tiltDegrees - FedSheet::Tilt(feeding));
            residualSum += residual;
            residualWorst = std::max(residualWorst, residual);
        }
        tiltsMissed += text && found[i].tiltDegrees == 0 && std::abs(feeding.degrees) >= orl::PagePose::kMinTiltDegrees;
        std::printf("%-4zu %-8d %-5d %4d %8.2f | %6d %8.2f\n", i + 1, static_cast<int>(fed[i].content), feeding.dpi,
                    90 * feeding.quarterTurns, FedSheet::Tilt(feeding), 90 * found[i].quarterTurns, found[i].tiltDegrees);
    }

    // The straightened, searchable PDF and its reading-order text on the tilted English page.
    orl::PdfDocument document(pages);
    document.SetStraightening(true);
    const fs::path plainPdf = folder / "straight.pdf";
    const bool written = document.Write(plainPdf.string()).Ok();
    const std::uintmax_t pdfBytes = written ? fs::file_size(plainPdf) : 0;
    // A page of long lines tilted by 1.3 degrees: their ends move by half a line's spacing.
    std::vector<std::string> longLines;
    std::string known;
    for (std::size_t i = 0; i + 1 < FedSheet::English().size(); i += 2) {
        longLines.push_back(FedSheet::English()[i] + " " + FedSheet::English()[i + 1]);
        known += longLines.back() + "\n";
    }
    const fs::path wide = folder / "wide.jpg";
    TextPage(longLines, TextPageLayout{.width = 2480, .height = 700, .dpi = 300, .pixelSize = 40, .left = 100,
                                       .firstBaseline = 150, .lineSpacing = 80, .turnDegrees = 1.3})
        .Save(wide, PageFile::GreyJpeg);
    orl::PdfDocument tilted({wide.string()});
    orl::TextRecognition recognition;
    recognition.languages = "eng";
    tilted.SetTextRecognition(recognition);
    const fs::path tiltedPdf = folder / "tilted.pdf";
    tilted.Write(tiltedPdf.string());
    const int extracted = std::system(("pdftotext " + tiltedPdf.string() + " " + (folder / "ours.txt").string()).c_str());
    const int engine = std::system(("tesseract " + wide.string() + " " + (folder / "tess").string() + " -l eng >/dev/null 2>&1").c_str());
    const double ours = errorRate(bare(known), bare(readText(folder / "ours.txt")));
    const double theirs = errorRate(bare(known), bare(readText(folder / "tess.txt")));
    std::printf("load average after: %s\n", loadAverage().c_str());

    std::printf("orientation: %d of %d text pages right, %d left as scanned, %d turned wrongly, %d blank pages turned\n",
                right, textPages, leftAsScanned, wrong, blankTurned);
    std::printf("tilt: residual after straightening mean %.3f, worst %.3f degrees over the %d text pages "
                "straightened (%d left tilted) (targets 0.1, 0.3)\n",
                residualSum / tilts, residualWorst, tilts, tiltsMissed);
    std::printf("analysis %.2f s for %zu pages, tesseract --psm 0 %.2f s: %.3fx (target <= 0.1x)\n", analysis,
                pages.size(), osd, analysis / osd);
    std::printf("straightened PDF %ju bytes, pages %ju bytes: %.3f%% above (target <= 1%%)\n", pdfBytes, pageBytes,
                100.0 * (static_cast<double>(pdfBytes) - pageBytes) / pageBytes);
    std::printf("tilted page of long lines (1.3 degrees), character error rate without spaces: pdftotext of ours %.4f, tesseract's "
                "text %.4f (target: ours at most +0.005)%s\n",
                ours, theirs, extracted == 0 && engine == 0 ? "" : " [a tool failed]");
    fs::remove_all(folder);
}
