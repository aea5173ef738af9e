// Recognition engines kept loaded, in one run on the same pages of Chinese and English (4 lines
// each, grey JPEG at 300 dpi, as the station writes them):
//   - 20 two-page documents (a stack separated) with the engines kept between documents, against
//     the same 40 pages as one document: target at most 1.1x its time; the 20 documents each
//     loading their own engines (as before) printed beside;
//   - two workers in one process against one, on 12 pages, against the speed-up of two tesseract
//     processes over one on the same pages (OMP_THREAD_LIMIT=1, each process reading a list):
//     target at least 0.9x theirs.
// Wall times; the machine may be shared, so the load average is printed before and after.
#include "TextPage.h"

#include <document/PdfDocument.h>
#include <document/TextEngines.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace orl::test;
namespace fs = std::filesystem;

constexpr int kStackPages = 40;
constexpr int kScalingPages = 12;
constexpr char kLanguages[] = "chi_sim+eng";

const char* const kLines[] = {
    "档案室每天收到大量的合同和发票，请在三个工作日内完成扫描",
    "The archive receives many contracts every day and files them",
    "这份合同的编号写在第一页上，办公室的同事可以按关键词查找",
    "Please scan and file them within three days of their arrival",
    "每一页的文字都能被复制和搜索，扫描仪把纸张变成清晰的图像",
    "Search finds the contract by one word in it, and its page too",
    "财务部门需要保存全部的原始单据，新的文件夹按照日期排列",
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<std::string> makePages(const fs::path& folder) {
    std::vector<std::string> pages;
    for (int p = 0; p < kStackPages; ++p) {
        std::vector<std::string> lines;
        for (int l = 0; l < 4; ++l)
            lines.push_back(kLines[(p + l) % std::size(kLines)]);
        char name[16];
        std::snprintf(name, sizeof name, "%05d.jpg", p + 1);
        TextPage(lines, TextPageLayout{.width = 2480, .height = 500}).Save(folder / name, PageFile::GreyJpeg);
        pages.push_back((folder / name).string());
    }
    return pages;
}

template <typename Work>
double seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void write(const std::vector<std::string>& pages, const fs::path& pdf, int jobs,
           std::shared_ptr<orl::TextEngines> engines) {
    orl::PdfDocument document(pages);
    orl::TextRecognition recognition;
    recognition.languages = kLanguages;
    recognition.jobs = jobs;
    recognition.engines = std::move(engines);
    document.SetTextRecognition(recognition);
    if (!document.Write(pdf.string(), orl::PdfDocument::Output::Replace).Ok())
        std::fprintf(stderr, "writing %s failed\n", pdf.c_str());
}

// 2-page documents, one after another; with `engines`, all read with the same ones.
void writeSeparated(const std::vector<std::string>& pages, const fs::path& folder,
                    const std::shared_ptr<orl::TextEngines>& engines) {
    for (std::size_t first = 0; first + 1 < pages.size(); first += 2)
        write({pages[first], pages[first + 1]}, folder / ("doc" + std::to_string(first) + ".pdf"), 2, engines);
}

// tesseract over a list of pages in `processes` processes at once, each single-threaded.
void tesseractProcesses(const std::vector<std::string>& pages, int processes, const fs::path& folder) {
    std::string command;
    for (int p = 0; p < processes; ++p) {
        const fs::path list = folder / ("list" + std::to_string(p) + ".txt");
        std::ofstream out(list);
        for (std::size_t i = p; i < pages.size(); i += processes)
            out << pages[i] << "\n";
        command += "OMP_THREAD_LIMIT=1 tesseract " + list.string() + " " + (folder / ("tess" + std::to_string(p))).string() +
                   " -l " + kLanguages + " >/dev/null 2>&1 & ";
    }
    if (std::system((command + "wait").c_str()) != 0)
        std::fprintf(stderr, "tesseract failed\n");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("orl-engines-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::printf("making %d pages...\n", kStackPages);
    const std::vector<std::string> pages = makePages(folder);
    const std::vector<std::string> scaling(pages.begin(), pages.begin() + kScalingPages);
    std::printf("load average before: %s\n", loadAverage().c_str());

    const double one = seconds([&] { write(pages, folder / "one.pdf", 2, std::make_shared<orl::TextEngines>()); });
    const double kept = seconds([&] { writeSeparated(pages, folder, std::make_shared<orl::TextEngines>()); });
    const double loadedEach = seconds([&] { writeSeparated(pages, folder, nullptr); });
    const double jobs1 = seconds([&] { write(scaling, folder / "jobs1.pdf", 1, std::make_shared<orl::TextEngines>()); });
    const double jobs2 = seconds([&] { write(scaling, folder / "jobs2.pdf", 2, std::make_shared<orl::TextEngines>()); });
    const double tess1 = seconds([&] { tesseractProcesses(scaling, 1, folder); });
    const double tess2 = seconds([&] { tesseractProcesses(scaling, 2, folder); });
    std::printf("load average after: %s\n", loadAverage().c_str());

    std::printf("%-58s %8s\n", "", "wall s");
    std::printf("%-58s %8.2f\n", "40 pages as one document (--jobs 2)", one);
    std::printf("%-58s %8.2f\n", "20 two-page documents, engines kept", kept);
    std::printf("%-58s %8.2f\n", "20 two-page documents, engines loaded for each", loadedEach);
    std::printf("%-58s %8.2f\n", "12 pages, one worker", jobs1);
    std::printf("%-58s %8.2f\n", "12 pages, two workers", jobs2);
    std::printf("%-58s %8.2f\n", "12 pages, one tesseract process", tess1);
    std::printf("%-58s %8.2f\n", "12 pages, two tesseract processes", tess2);
    const double separated = kept / one;
    const double share = (jobs1 / jobs2) / (tess1 / tess2);
    std::printf("20 documents / one document: %.3fx (target <= 1.1x; loaded for each: %.3fx)\n", separated,
                loadedEach / one);
    std::printf("two workers' speed-up %.2fx, two processes' %.2fx: %.3f of theirs (target >= 0.9)\n", jobs1 / jobs2,
                tess1 / tess2, share);
    std::printf("RESULT: %s\n", separated <= 1.1 && share >= 0.9 ? "every target met" : "a target is missed");
    fs::remove_all(folder);
}
