// The strip on a big working folder, against the station's own start on an empty folder measured in
// the same run.
//
//   build/capture/capture_strip_bench [pages]
//
// Makes a folder of `pages` (default 10000) A4 300-dpi page files, half G4, half grey JPEG (two
// pages, each linked under every other number, so the folder costs the disk two pages), then starts
// the station in a process of its own, each time with a fresh configuration:
// - on an empty folder (three times, the median): from the start of the process to the window
//   drawn, and its resident memory then;
// - on the big folder with no thumbnails kept (the first start) and again with them kept (three
//   times): to the window with every thumbnail in view drawn; the bounds are 1.5 s and 0.5 s above
//   the empty folder's start, and 150 MB of resident memory above it;
// - then the strip is scrolled from its first row to its last, a paint a row: no paint may take more
//   than 50 ms; and the last page is opened from the strip: at most 1.2 times what the page view takes
//   to open and fit that page by itself.
#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "SmallView.h"

#include "ImageView.h"

#include <imagefile/CRasterPage.h>

#include <classlib/Win32Api.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;
constexpr double kColdLimitS = 1.5;
constexpr double kWarmLimitS = 0.5;
constexpr double kMemoryLimitMb = 150;
constexpr double kFrameLimitMs = 50;
constexpr double kOpenLimit = 1.2;
constexpr int kRowPitch = 180;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// A page with lines of "text": dark bars on white, as a typed page has.
void WritePage(const fs::path& file, bool bilevel) {
    CRasterPage page;
    page.m_width = kA4Width;
    page.m_height = kA4Height;
    page.m_bitCount = bilevel ? 1 : 8;
    page.m_stride = bilevel ? (kA4Width + 31) / 32 * 4 : (kA4Width + 3) / 4 * 4;
    page.m_xDpi = page.m_yDpi = 300;
    if (!page.AllocateRows())
        std::exit(1);
    for (int y = 0; y < kA4Height; ++y) {
        const bool line = y > 300 && y < kA4Height - 300 && (y / 25) % 2 == 0;
        for (int x = 0; x < page.m_stride; ++x) {
            const bool ink = line && x > 30 && x < page.m_stride - 30 && (x / 7) % 5 != 0;
            page.m_rows[y][x] = bilevel ? (ink ? 0x5A : 0x00) : (ink ? 40 : 235);
        }
    }
    if (!page.SaveToFile(CString::FromUtf8(file.string()), bilevel ? 0x01000003 : 0))
        std::exit(1);
}

void MakeBatch(const fs::path& folder, int pages) {
    fs::create_directories(folder);
    const fs::path g4 = folder.parent_path() / "page.tif";
    const fs::path jpeg = folder.parent_path() / "page.jpg";
    WritePage(g4, true);
    WritePage(jpeg, false);
    for (int number = 1; number <= pages; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d.%s", number, number % 2 ? "tif" : "jpg");
        fs::create_hard_link(number % 2 ? g4 : jpeg, folder / name);
    }
}

void Pump() {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// In the station's process: starts it, says when the strip is drawn, then scrolls and opens.
int Child(const std::string& folder, bool scroll, int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    AfxWinInit(argc, argv);
    theApp.m_arguments = {CString::FromUtf8(folder)};
    QElapsedTimer started;
    started.start();
    if (!theApp.InitInstance())
        return 1;
    const double startMs = started.nsecsElapsed() / 1e6;
    CMainFrame* frame = GetMainFrame();
    CSmallView* strip = frame->m_pSmallView;
    do
        Pump();
    while (!strip->RowsInViewReady());
    strip->GetWidget()->repaint();
    std::printf("drawn %.1f %.1f %.1f\n", ResidentMb(), startMs, started.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    if (!scroll)
        std::_Exit(0);

    const int rows = static_cast<int>(strip->GetPagePaths().size());
    std::vector<double> paints;
    for (int row = 0; row < rows; ++row) {
        strip->ScrollToPosition(CPoint(0, row * kRowPitch));
        QElapsedTimer paint;
        paint.start();
        strip->GetWidget()->repaint();
        paints.push_back(paint.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    std::sort(paints.begin(), paints.end());
    std::printf("scrolled %d %.1f %.1f %.1f\n", rows, paints.back(), ResidentMb(), paints[paints.size() * 99 / 100]);

    // The last page, from the strip and by the page view itself, in turns: the medians of five.
    const CString last = strip->GetPagePaths().back();
    std::vector<double> fromStrip;
    std::vector<double> byView;
    for (int round = 0; round < 5; ++round) {
        strip->ScrollToPosition(CPoint(0, rows * kRowPitch));
        const int y = (rows - 1) * kRowPitch - strip->GetScrollPosition().y + 60;
        QElapsedTimer open;
        open.start();
        strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, y));
        fromStrip.push_back(open.nsecsElapsed() / 1e6);
        QApplication::processEvents();
        open.restart();
        frame->m_pImageView->OpenImage(last);
        frame->m_pImageView->OnFitPage();
        byView.push_back(open.nsecsElapsed() / 1e6);
        QApplication::processEvents();
    }
    std::sort(fromStrip.begin(), fromStrip.end());
    std::sort(byView.begin(), byView.end());
    std::printf("opened %.1f %.1f %d\n", fromStrip[2], byView[2],
                frame->GetCaptureDoc()->GetCurImage() == last ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

struct Start {
    double seconds = 0;
    double residentMb = 0;
    std::vector<std::string> lines;
};

Start Launch(const char* self, const fs::path& root, const fs::path& folder, bool scroll) {
    fs::remove_all(root / "home");
    fs::remove_all(root / "config");
    fs::create_directories(root / "home");
    const std::string command = "HOME='" + (root / "home").string() + "' XDG_CONFIG_HOME='" + (root / "config").string() +
                                "' XDG_CACHE_HOME='" + (root / "cache").string() + "' '" + self + "' --child '" +
                                folder.string() + "'" + (scroll ? " --scroll" : "");
    Start start;
    const auto begun = std::chrono::steady_clock::now();
    FILE* child = ::popen(command.c_str(), "r");
    char line[256];
    while (child && std::fgets(line, sizeof line, child)) {
        if (start.lines.empty())
            start.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        start.lines.emplace_back(line);
    }
    if (child)
        ::pclose(child);
    if (!start.lines.empty())
        start.residentMb = std::atof(start.lines[0].c_str() + 6);
    return start;
}

Start MedianOf(const char* self, const fs::path& root, const fs::path& folder, bool scroll) {
    std::vector<Start> starts;
    for (int round = 0; round < 3; ++round)
        starts.push_back(Launch(self, root, folder, scroll && round == 2));
    std::vector<Start> sorted = starts;
    std::sort(sorted.begin(), sorted.end(), [](const Start& a, const Start& b) { return a.seconds < b.seconds; });
    Start median = sorted[1];
    median.lines = starts.back().lines;
    return median;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return Child(argv[2], argc >= 4 && std::string(argv[3]) == "--scroll", argc, argv);
    const int pages = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 10000;
    const fs::path root = fs::temp_directory_path() / ("capture_strip_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "empty");
    MakeBatch(root / "batch", pages);

    const Start empty = MedianOf(argv[0], root, root / "empty", false);
    const Start cold = Launch(argv[0], root, root / "batch", false);
    const Start warm = MedianOf(argv[0], root, root / "batch", true);
    fs::remove_all(root);
    if (warm.lines.size() < 3 || empty.lines.empty() || cold.lines.empty()) {
        std::fprintf(stderr, "capture_strip_bench: a start did not finish\n");
        return 1;
    }
    int rows = 0, opened = 0;
    double worstMs = 0, scrolledMb = 0, fromStripMs = 0, byViewMs = 0, p99Ms = 0;
    std::sscanf(warm.lines[1].c_str(), "scrolled %d %lf %lf %lf", &rows, &worstMs, &scrolledMb, &p99Ms);
    std::sscanf(warm.lines[2].c_str(), "opened %lf %lf %d", &fromStripMs, &byViewMs, &opened);

    const double coldAbove = cold.seconds - empty.seconds;
    const double warmAbove = warm.seconds - empty.seconds;
    const double memoryAbove = std::max(cold.residentMb, warm.residentMb) - empty.residentMb;
    const double openRatio = fromStripMs / byViewMs;
    std::printf("pages in the folder                  %d (A4 300 dpi, half G4, half grey JPEG)\n", pages);
    std::printf("(in each start's process: MB, ms to the window shown, ms to the strip drawn)\n");
    for (const Start* start : {&empty, &cold, &warm})
        std::printf("  %s", start->lines[0].c_str() + 6);
    std::printf("start, empty folder                  %8.2f s  %7.1f MB\n", empty.seconds, empty.residentMb);
    std::printf("start, no thumbnails kept            %8.2f s  %7.1f MB  (+%.2f s, limit %.1f)\n", cold.seconds,
                cold.residentMb, coldAbove, kColdLimitS);
    std::printf("start, thumbnails kept               %8.2f s  %7.1f MB  (+%.2f s, limit %.1f)\n", warm.seconds,
                warm.residentMb, warmAbove, kWarmLimitS);
    std::printf("memory above the empty start         %8.1f MB (limit %.0f)\n", memoryAbove, kMemoryLimitMb);
    std::printf("scroll, %d rows: slowest paint     %8.1f ms (limit %.0f), 99%% within %.1f ms, then %.1f MB\n",
                rows, worstMs, kFrameLimitMs, p99Ms, scrolledMb);
    std::printf("last page from the strip / by view   %8.1f / %.1f ms = %.2f (limit %.1f)\n", fromStripMs, byViewMs,
                openRatio, kOpenLimit);
    const bool within = coldAbove <= kColdLimitS && warmAbove <= kWarmLimitS && memoryAbove <= kMemoryLimitMb &&
                        scrolledMb - empty.residentMb <= kMemoryLimitMb && worstMs <= kFrameLimitMs &&
                        openRatio <= kOpenLimit && opened == 1;
    std::printf("%s\n", within ? "within the limits" : "OUTSIDE THE LIMITS");
    return within ? 0 : 1;
}
