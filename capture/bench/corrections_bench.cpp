// Benchmark of the operator's corrections, measured against a reference in the same run.
//
//   build/capture/corrections_bench [folder] [rounds]
//
// A turn of an A4 page at 300 dpi (2480 x 3508 pixels) against the time the imaging API takes to
// read the same page file (open it and decode every pixel): a grey JPEG (its 3508 rows are not whole
// blocks, so the turn goes into its orientation tag), the same page 4 rows shorter (whole blocks: its
// coefficients are turned losslessly) and a CCITT G4 page. Each turn should cost at most 1.0 times the
// read. Then 100 pages are deleted in one step and the time of its undo is measured against 1 second.
// Medians over the rounds (default 7); the folder (default a fresh one under $TMPDIR) decides the
// file system, whose flushes a turn and an undo pay for.
#include "CorrectionRecord.h"

#include <document/PageTurn.h>

#include <gdiplus/GdiPlusFlat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Gdiplus;

namespace {

// Medians of the wall time and of this process's processor time, in milliseconds: on a loaded
// machine the wall time also counts the waits for a processor.
struct Times {
    double wall;
    double cpu;
};

double CpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Times Median(int rounds, const std::function<void()>& run) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuMs();
        run();
        cpus.push_back(CpuMs() - cpuStart);
        walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

void Convert(const std::string& arguments, const fs::path& out) {
    const std::string command = "convert " + arguments + " '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The reference: the page file opened and every pixel decoded by the imaging API.
void ReadWithImagingApi(const fs::path& file) {
    const std::u16string name = file.u16string();
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap) != Ok)
        std::exit(1);
    UINT width = 0, height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    BitmapData data{};
    const GpRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, format, &data) == Ok)
        GdipBitmapUnlockBits(bitmap, &data);
    GdipDisposeImage(bitmap);
}

void BenchTurn(const char* what, const fs::path& page, int rounds) {
    const Times read = Median(rounds, [&] { ReadWithImagingApi(page); });
    orl::PageTurn::Status status = orl::PageTurn::Status::Turned;
    const Times turn = Median(rounds, [&] {
        const auto result = orl::PageTurn::Turn(page.string(), 1);
        if (!result.Ok()) {
            std::fprintf(stderr, "%s: %s\n", what, result.reason.c_str());
            std::exit(1);
        }
        status = result.status;
    });
    std::printf("%-22s %-8s turn %6.1f ms (cpu %6.1f), read %6.1f ms (cpu %6.1f): %5.2fx (cpu %5.2fx), target <= 1.0x\n",
                what, status == orl::PageTurn::Status::Tagged ? "tag" : "lossless", turn.wall, turn.cpu, read.wall,
                read.cpu, turn.wall / read.wall, turn.cpu / read.cpu);
}

void BenchUndo(const fs::path& folder, int rounds) {
    const fs::path pages = folder / "undo";
    fs::remove_all(pages);
    fs::create_directories(pages);
    Convert("-size 200x280 gradient: -quality 80", pages / "00001.jpg");
    std::vector<int> numbers{1};
    for (int page = 2; page <= 100; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.jpg", page);
        fs::copy_file(pages / "00001.jpg", pages / name);
        numbers.push_back(page);
    }
    CCorrectionRecord record(CString::FromUtf8(pages.string()));
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        if (!record.Delete(numbers)) {
            std::fprintf(stderr, "the pages cannot be deleted\n");
            std::exit(1);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!record.Undo() || record.Pages().size() != numbers.size()) {
            std::fprintf(stderr, "the deletion cannot be undone\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double undo = times[times.size() / 2];
    std::printf("%-44s %7.1f ms: %.3fx of 1 s (target <= 1.0x)\n", "undo of deleting 100 pages", undo, undo / 1000);
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1])
                                     : fs::temp_directory_path() / ("corrections_bench_" + std::to_string(::getpid()));
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    fs::create_directories(folder);
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ULONG_PTR token = 0;
    GdiplusStartup(&token, &input, nullptr);

    std::printf("Generating A4 300-dpi pages in %s ...\n", folder.c_str());
    // Lines of "words" as on a typed page.
    std::string a4Text = "-fill black ";
    for (int y = 300; y < 3300; y += 60)
        for (int x = 200; x < 2200; x += 130)
            a4Text += "-draw 'rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(x + 40 + (x * 7 + y) % 70) + "," + std::to_string(y + 24) + "' ";
    a4Text += "-density 300 -units PixelsPerInch ";
    Convert("-seed 1 -size 2480x3508 plasma:grey60-white -colorspace Gray " + a4Text + "-quality 85", folder / "grey.jpg");
    Convert("'" + (folder / "grey.jpg").string() + "' -crop 2480x3504+0+0 +repage -quality 85", folder / "grey-blocks.jpg");
    Convert("-size 2480x3508 xc:white " + a4Text + "-monochrome -compress Group4",
            folder / "bilevel.tif");

    BenchTurn("grey JPEG 2480x3508", folder / "grey.jpg", rounds);
    BenchTurn("grey JPEG 2480x3504", folder / "grey-blocks.jpg", rounds);
    BenchTurn("G4 2480x3508", folder / "bilevel.tif", rounds);
    BenchUndo(folder, rounds);

    GdiplusShutdown(token);
    if (argc <= 1)
        fs::remove_all(folder);
    return 0;
}
