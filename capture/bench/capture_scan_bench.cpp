// Whole-scan benchmark of the station against the field's tools, measured in one run.
//
//   build/capture/capture_scan_bench [rounds] [--ocr]
//
// Scans 10 colour pages (300 dpi, 200 x 200 mm) from the document feeder of SANE's "test" device
// through the station: scan command to end-of-scan message, with the page view and the strip
// updated for every page. In the same run `scanimage --batch --format=tiff` scans the same pages,
// and the reference tools do the station's added work on one of them: `tiffcp -c none` (read the
// page), `cjpeg` (encode it), `djpeg` (decode it to show it) and `djpeg -scale 1/8` (thumbnail).
// The station's time per page beyond scanimage's must stay within 1.5 times the tools' time.
//
// Then the device is slowed down like a real feeder (read-limit, read-delay): a page about every
// third of a second, as a production scanner delivers them, and about one a second. The station
// reads the scanner continuously, so a scan takes what `scanimage --batch` takes for the same pages:
// at most 1.05 and 1.02 times as long. Medians over the rounds (default 3).
//
// With --ocr every scan's PDF is made searchable (PDF=1, OCR=chi_sim+eng for the run) and the bounds
// stay the same: the station holds the reading of the earlier scans' text back while it scans, and
// the run holds it back while the reference tools run too, so that neither side's times include it.
// At the end the searchable PDFs are waited for. The configuration file's keys are put back
// afterwards.
#include "ConfigFile.h"
#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "Resource.h"
#include "ScanThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 10;
constexpr double kLimit = 1.5;

// A device slowed by a delay for every buffer of at most 64 KiB that it passes on.
struct Pace {
    const char* name;
    int delayUs; // 0: as fast as the device goes
    double limit;
};
constexpr Pace kFast{"fast", 0, 0};
constexpr Pace kPaced[] = {{"~1/3 s a page", 4000, 1.05}, {"~1 s a page", 12000, 1.02}};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "capture_scan_bench: failed: %s\n", command.c_str());
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The scanned page as a PPM file, the input that cjpeg reads.
bool WritePpm(const fs::path& tiffPath, const fs::path& ppmPath) {
    TIFF* tiff = TIFFOpen(tiffPath.c_str(), "r");
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::ofstream out(ppmPath, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    std::vector<char> row(TIFFScanlineSize(tiff));
    for (uint32_t y = 0; y < height; ++y) {
        TIFFReadScanline(tiff, row.data(), y, 0);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    TIFFClose(tiff);
    return true;
}

// The station's scan settings: the device's options in scanimage's text form.
void WriteScanSettings(const fs::path& root, const Pace& pace) {
    std::ofstream ini(root / "config" / "twscan" / "twscan.ini");
    ini << "[scan]\ndevice=test\nmode=colour\nresolution=300\nsource=feeder\nleft=0\ntop=0\nwidth=200\n"
           "height=200\n[test]\ntest-picture=Color pattern\n";
    if (pace.delayUs > 0)
        ini << "read-limit=yes\nread-limit-size=65536\nread-delay=yes\nread-delay-duration=" << pace.delayUs
            << "\n";
}

std::string ScanimageOptions(const Pace& pace) {
    if (pace.delayUs == 0)
        return {};
    return " --read-limit=yes --read-limit-size=65536 --read-delay=yes --read-delay-duration=" +
           std::to_string(pace.delayUs);
}

void Prepare(const fs::path& root) {
    fs::create_directories(root / "home");
    fs::create_directories(root / "config" / "twscan");
    fs::create_directories(root / "sane");
    std::ofstream(root / "sane" / "dll.conf") << "test\n";
    WriteScanSettings(root, kFast);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("SANE_CONFIG_DIR", (root / "sane").c_str(), 1);
    setenv("TWSCAN_DEVICE", "test", 1);
}

// --ocr: searchable PDFs, and the pages stay between scans, as the PDFs still being made read them.
bool g_ocr = false;

// PDF=1 and OCR=chi_sim+eng in the station's configuration file while it lives, then the values
// it had.
class SearchablePdfs {
public:
    SearchablePdfs() : m_pdf(Read(u"PDF")), m_ocr(Read(u"OCR")) {
        Write(u"PDF", u"1");
        Write(u"OCR", u"chi_sim+eng");
    }
    ~SearchablePdfs() {
        Write(u"PDF", m_pdf);
        Write(u"OCR", m_ocr);
    }
    SearchablePdfs(const SearchablePdfs&) = delete;
    SearchablePdfs& operator=(const SearchablePdfs&) = delete;

private:
    static CString Read(LPCWSTR key) { return CConfigFile(GetIniPath()).ReadString(u"Config", key); }
    static void Write(LPCWSTR key, const CString& value) {
        CConfigFile(GetIniPath()).WriteString(u"Config", key, value);
    }
    CString m_pdf;
    CString m_ocr;
};

double StationScan(const fs::path& folder) {
    if (!g_ocr)
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
    return Seconds([] {
        // The user-interface thread sleeps between events as the program's own loop does; a loop
        // that spins would take a core from the worker. The timer only looks for the worker's end.
        QEventLoop loop;
        QTimer finished;
        QObject::connect(&finished, &QTimer::timeout, &loop, [&loop] {
            if (!ScanThreadRunning())
                loop.quit();
        });
        finished.start(1);
        GetMainFrame()->SendMessage(WM_COMMAND, ID_SCAN, 0);
        loop.exec();
        QApplication::processEvents();
    });
}

// With --ocr, the station's text recognition waits while it lives.
class ReferenceRun {
public:
    ReferenceRun() { theApp.m_pdfWorker.HoldRecognition(g_ocr); }
    ~ReferenceRun() { theApp.m_pdfWorker.HoldRecognition(false); }
    ReferenceRun(const ReferenceRun&) = delete;
    ReferenceRun& operator=(const ReferenceRun&) = delete;
};

double ScanimageScan(const fs::path& folder, const Pace& pace) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const ReferenceRun reference;
    return Seconds([&] {
        Run("scanimage -d test --source 'Automatic Document Feeder' --mode Color --resolution 300 -l 0 -t 0 "
            "-x 200 -y 200 --test-picture 'Color pattern'" +
            ScanimageOptions(pace) + " --format=tiff --batch=" + Quoted(folder / "p%d.tif") + " 2>/dev/null");
    });
}

bool AllPagesScanned(const fs::path& scanimageFolder) {
    const int stationPages = GetMainFrame()->GetCaptureDoc()->GetPageCount();
    if (stationPages == kPages && fs::exists(scanimageFolder / "p10.tif"))
        return true;
    std::fprintf(stderr, "capture_scan_bench: expected %d pages, the station scanned %d\n", kPages,
                 stationPages);
    return false;
}

// The station against scanimage with the device at a pace: true when within the pace's limit.
bool PacedRun(const fs::path& root, const fs::path& stationFolder, const Pace& pace, int rounds) {
    WriteScanSettings(root, pace);
    std::vector<double> station, scanimage;
    for (int round = 0; round < rounds; ++round) {
        station.push_back(StationScan(stationFolder));
        scanimage.push_back(ScanimageScan(root / "scanimage", pace));
        if (!AllPagesScanned(root / "scanimage"))
            return false;
    }
    const double stationPerPage = Median(station) / kPages;
    const double scanimagePerPage = Median(scanimage) / kPages;
    const double ratio = stationPerPage / scanimagePerPage;
    std::printf(
        "device at %-14s station %7.1f ms a page, scanimage --batch %7.1f ms a page: %5.3f (limit %.2f)\n",
        pace.name, stationPerPage * 1000, scanimagePerPage * 1000, ratio, pace.limit);
    return ratio <= pace.limit;
}

// The tools' time for the station's added work on `pages` pages.
double ReferenceTools(const fs::path& page, const fs::path& ppm, const fs::path& work) {
    const std::string tiffcp = "tiffcp -c none " + Quoted(page) + " " + Quoted(work / "copy.tif");
    const std::string cjpeg = "cjpeg -outfile " + Quoted(work / "page.jpg") + " " + Quoted(ppm);
    const std::string djpeg =
        "djpeg -outfile " + Quoted(work / "shown.ppm") + " " + Quoted(work / "page.jpg");
    const std::string thumb =
        "djpeg -scale 1/8 -outfile " + Quoted(work / "thumb.ppm") + " " + Quoted(work / "page.jpg");
    const ReferenceRun reference;
    return Seconds([&] {
        for (int i = 0; i < kPages; ++i) {
            Run(tiffcp);
            Run(cjpeg);
            Run(djpeg);
            Run(thumb);
        }
    });
}

int CountPdfs(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().extension() == ".pdf" ? 1 : 0;
    return count;
}

// Seconds until `count` PDFs are in `folder`, at most `limit`; the window's events run meanwhile.
double WaitForPdfs(const fs::path& folder, int count, double limit) {
    return Seconds([&] {
        QElapsedTimer waited;
        waited.start();
        while (CountPdfs(folder) < count && waited.elapsed() < limit * 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            ::usleep(50 * 1000);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--ocr")
            g_ocr = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    const fs::path root = fs::temp_directory_path() / ("capture_scan_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    Prepare(root);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    AfxWinInit(argc, argv);
    const fs::path stationFolder = root / "station";
    fs::create_directories(stationFolder);
    theApp.m_arguments = {CString::FromUtf8(stationFolder.string())};
    std::optional<SearchablePdfs> searchable;
    if (g_ocr) {
        searchable.emplace();
        std::printf("every scan's PDF searchable (OCR=chi_sim+eng), its text read between the scans\n");
    }
    if (!theApp.InitInstance()) {
        std::fprintf(stderr, "capture_scan_bench: the station did not start\n");
        return 1;
    }

    std::vector<double> station, scanimage, tools;
    for (int round = 0; round < rounds; ++round) {
        station.push_back(StationScan(stationFolder));
        scanimage.push_back(ScanimageScan(root / "scanimage", kFast));
        if (!AllPagesScanned(root / "scanimage"))
            return 1;
        if (round == 0)
            WritePpm(root / "scanimage" / "p1.tif", root / "page.ppm");
        tools.push_back(ReferenceTools(root / "scanimage" / "p1.tif", root / "page.ppm", root));
    }

    const double stationPerPage = Median(station) / kPages;
    const double scanimagePerPage = Median(scanimage) / kPages;
    const double addedPerPage = stationPerPage - scanimagePerPage;
    const double toolsPerPage = Median(tools) / kPages;
    const double ratio = addedPerPage / toolsPerPage;
    std::printf("pages per scan                      %d (2362 x 2362, 24 bit)\n", kPages);
    std::printf("station, per page                   %8.1f ms\n", stationPerPage * 1000);
    std::printf("scanimage --batch, per page         %8.1f ms\n", scanimagePerPage * 1000);
    std::printf("station's added work, per page      %8.1f ms\n", addedPerPage * 1000);
    std::printf("tiffcp+cjpeg+djpeg+djpeg 1/8, page  %8.1f ms\n", toolsPerPage * 1000);
    std::printf("added work / reference tools        %8.2f (limit %.1f)\n", ratio, kLimit);
    bool withinLimits = ratio <= kLimit;
    for (const Pace& pace : kPaced)
        withinLimits = PacedRun(root, stationFolder, pace, rounds) && withinLimits;
    if (g_ocr) {
        const int scans = rounds * 3;
        const int before = CountPdfs(stationFolder);
        const double waited = WaitForPdfs(stationFolder, scans, 60.0 * scans);
        std::printf("searchable PDFs                     %d of %d scans written during the run, %d after it "
                    "(%.1f s)\n",
                    before, scans, CountPdfs(stationFolder) - before, waited);
        withinLimits = CountPdfs(stationFolder) == scans && withinLimits;
    }
    // The PDF worker stops before the pages it may still read go.
    theApp.ExitInstance();
    fs::remove_all(root);
    return withinLimits ? 0 : 2;
}
