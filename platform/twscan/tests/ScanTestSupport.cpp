/*
 * Prepares the surroundings of a scan test and inspects what the scan left behind. ScratchFolder
 * points the process environment at a temporary folder and writes the settings there,
 * testDeviceSettings composes their text, and scanRecord wraps a page path for the scan call.
 * Afterwards the TIFF reader, the pixel counters and the process list show the result. The
 * environment belongs to the whole process, so two ScratchFolder objects must not be alive
 * together.
 */
#include "ScanTestSupport.h"

#include <QDir>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace twscan::test {

// A file that cannot be opened gives a page with ok false and no rows. When a row fails, ok turns
// false but the rows read before it stay.
TiffPage readTiffPage(const std::string& path) {
    TiffPage page;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return page;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height);
    // The defaulted getters supply the TIFF default for a tag the file leaves out; with the plain
    // getter a missing tag leaves the field at 0.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &page.compression);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.xDpi);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &page.yDpi);
    page.ok = true;
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    for (std::uint32_t y = 0; y < page.height; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1) {
            page.ok = false;
            break;
        }
        page.rows.push_back(std::move(row));
    }
    TIFFClose(tif);
    return page;
}

// Expects three interleaved 8-bit samples per pixel; the bound x + 2 skips an incomplete pixel at
// the end of a row.
std::size_t colouredPixels(const TiffPage& page) {
    std::size_t count = 0;
    for (const auto& row : page.rows)
        for (std::size_t x = 0; x + 2 < row.size(); x += 3)
            count += row[x] != row[x + 1] || row[x + 1] != row[x + 2];
    return count;
}

std::size_t inkPixels(const TiffPage& page) {
    std::size_t count = 0;
    for (const auto& row : page.rows)
        for (std::uint32_t x = 0; x < page.width; ++x)
            count += (row[x / 8] >> (7 - x % 8)) & 1;
    return count;
}

ScratchFolder::ScratchFolder() {
    QDir(m_dir.path()).mkpath("pages");
    // Must come before the code under test looks up its settings, hence in the constructor.
    setenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8().constData(), 1);
    unsetenv("TWSCAN_DEVICE");
}

// The variable is cleared, not put back to an earlier value. The folder itself goes afterwards,
// when m_dir is destroyed.
ScratchFolder::~ScratchFolder() {
    unsetenv("XDG_CONFIG_HOME");
}

void ScratchFolder::writeSettings(const std::string& iniText) const {
    QDir(m_dir.path()).mkpath("config/twscan");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a scan or dialog reads it; earlier settings are replaced.
    std::ofstream(m_dir.path().toStdString() + "/config/twscan/twscan.ini") << iniText;
}

std::string ScratchFolder::pagesFolder() const {
    return m_dir.path().toStdString() + "/pages";
}

std::string ScratchFolder::pagePath(int number) const {
    char name[32];
    // Padded to five digits, so page 1 is "/00001.tif" and sorting by name is sorting by number up
    // to 99999.
    std::snprintf(name, sizeof name, "/%05d.tif", number);
    return pagesFolder() + name;
}

std::vector<std::string> ScratchFolder::pageFiles() const {
    std::vector<std::string> files;
    for (const QString& f :
         QDir(QString::fromStdString(pagesFolder())).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files.push_back(f.toStdString());
    return files;
}

std::array<unsigned char, 204> scanRecord(const std::string& name) {
    std::array<unsigned char, 204> record{};
    // Copies at most 127 bytes, so byte 127 stays zero and ends even a name that was cut.
    std::memcpy(record.data(), name.data(), std::min<std::size_t>(name.size(), 127));
    return record;
}

namespace {

using Section = std::map<std::string, std::string>;

// Splits at the first '=', so a value may contain more of them. A repeated key takes the later
// value, and lines without '=' are skipped.
void mergeLines(Section& section, const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            section[line.substr(0, eq)] = line.substr(eq + 1);
}

std::string sectionText(const char* name, const Section& section) {
    std::string text = std::string("[") + name + "]\n";
    for (const auto& [key, value] : section)
        text += key + "=" + value + "\n";
    return text;
}

} // namespace

std::string testDeviceSettings(const std::string& scan, const std::string& deviceOptions) {
    Section scanSection{{"device", "test:0"}, {"left", "0"},     {"top", "0"},
                        {"width", "80"},      {"height", "100"}, {"source", "flatbed"}};
    mergeLines(scanSection, scan);
    Section options{{"three-pass", "false"},         {"hand-scanner", "false"},
                    {"test-picture", "Solid black"}, {"read-return-value", "Default"},
                    {"read-limit", "false"},         {"read-delay", "false"},
                    {"enable-test-options", "no"}};
    mergeLines(options, deviceOptions);
    // The options section is named after the merged device, so a "device=" line in the scan text
    // renames it too.
    return sectionText("scan", scanSection) + sectionText(scanSection["device"].c_str(), options);
}

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<int> helperProcesses() {
    std::vector<int> helpers;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so fields are counted after ')'.
        const std::string stat = fileContents("/proc/" + entry.toStdString() + "/stat");
        // The last ')' is searched for because the process name may contain one itself.
        const auto close = stat.rfind(')');
        // A process that ended since the listing gives an empty text and is skipped here.
        if (close == std::string::npos || stat.find("(twscan-helper)") == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int parent = 0;
        // After "123 (twscan-helper)" the rest reads " S 100 ...", which gives state S and parent
        // 100.
        rest >> state >> parent;
        if (parent == getpid())
            helpers.push_back(pid);
    }
    return helpers;
}

} // namespace twscan::test
