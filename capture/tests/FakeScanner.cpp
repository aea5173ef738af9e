/*
 * Stands in for the scanner library: Install puts local functions into the ScanLibrary table, and
 * Script queues the pages they deliver. Each ScanImage call takes the next page from the queue and
 * writes it as a file under the requested name, while counters and the recorded names let a test
 * see what was called. The state is global, so a test calls Install first and Script after it,
 * because Install empties the queue.
 */
#include "FakeScanner.h"

#include "ScanLibrary.h"

#include <tiffio.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <vector>

namespace {

std::deque<FakePage> g_pages;

int SelectSource(int) {
    return 1;
}

int SetUI() {
    ++FakeScanner::settingsCalls;
    return FakeScanner::settingsResult;
}

int ScanStart(int, int useStored, int, int, int, int, int, int, int, int, int, int, int) {
    ++FakeScanner::starts;
    FakeScanner::useStoredSettings = useStored;
    return FakeScanner::refuseStart ? 0 : 1;
}

int GetDSInfo(void*) {
    return 1;
}

// The name is recorded even when no page is left. The page's bits choose the outcome: negative
// writes a file that is no image yet reports success, 0 uses the page up and reports failure, and
// other values write a TIFF.
int ScanImage(void* record) {
    const std::string name(static_cast<const char*>(record));
    FakeScanner::requestedNames.push_back(name);
    if (g_pages.empty())
        return 0;
    const FakePage page = g_pages.front();
    g_pages.pop_front();
    if (page.bits < 0) {
        std::ofstream(name) << "not an image";
        return 1;
    }
    return page.bits != 0 && WriteTiffPage(name, page) ? 1 : 0;
}

int HavePaper() {
    return g_pages.empty() ? 0 : 1;
}

float GetSaveTime() {
    return FakeScanner::saveTimeMs;
}

int ScanEnd() {
    ++FakeScanner::ends;
    return 1;
}

void SetRows(TIFF* tiff, const FakePage& page) {
    // One-bit rows are rounded up to whole bytes: a width of 61 gives (61 + 7) / 8 = 8 bytes. At
    // 24 bits a width of 10 gives 30.
    const int bytesPerRow = page.bits == 1 ? (page.width + 7) / 8 : page.width * page.bits / 8;
    std::vector<unsigned char> row(bytesPerRow);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < bytesPerRow; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + y * 3) & 0xFF);
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
}

} // namespace

void FakeScanner::Install() {
    // The functions are matched by position, so their order must be that of the table's members.
    ScanLibrary() = {SelectSource, SetUI, ScanStart, GetDSInfo, ScanImage, HavePaper, GetSaveTime, ScanEnd};
    g_pages.clear();
    refuseStart = false;
    settingsResult = 0;
    saveTimeMs = 0;
    starts = ends = settingsCalls = 0;
    // ScanStart overwrites this, so -1 shows that no start has happened yet.
    useStoredSettings = -1;
    requestedNames.clear();
}

void FakeScanner::Script(std::vector<FakePage> pages) {
    g_pages.assign(pages.begin(), pages.end());
}

bool WriteTiffPage(const std::string& path, const FakePage& page) {
    // Written under another name and renamed once closed, so a reader watching for the page never
    // finds it half written.
    const std::string partial = path + ".partial";
    TIFF* tiff = TIFFOpen(partial.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    // TIFF counts bits per sample, so a 24-bit page is stored as three samples of 8.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits == 24 ? 8 : page.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.bits == 24 ? 3 : 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 page.bits == 24 ? PHOTOMETRIC_RGB
                                 : (page.bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(page.dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(page.dpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.height);
    SetRows(tiff, page);
    TIFFClose(tiff);
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
