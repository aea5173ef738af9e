// Shared pieces of the scanning tests: a scratch folder with its own settings file, and a reader
// for the page files.
#pragma once

#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace twscan::test {

struct TiffPage {
    bool ok = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t photometric = 0;
    std::uint16_t compression = 0;
    float xDpi = 0;
    float yDpi = 0;
    std::vector<std::vector<std::uint8_t>> rows;
};

TiffPage readTiffPage(const std::string& path);
// Set bits of a 1-bit page: with min-is-white, the black pixels.
std::size_t inkPixels(const TiffPage& page);
// Pixels whose red, green and blue differ: a coloured page rather than a grey or black one.
std::size_t colouredPixels(const TiffPage& page);

// A scratch folder: XDG_CONFIG_HOME points into it, pages go to its "pages" folder.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();

    void writeSettings(const std::string& iniText) const;
    std::string pagePath(int number) const;
    std::string pagesFolder() const;
    // Every file in the pages folder, hidden ones included, sorted.
    std::vector<std::string> pageFiles() const;

private:
    QTemporaryDir m_dir;
};

// The 204-byte scan request record with the name in its first 128 bytes.
std::array<unsigned char, 204> scanRecord(const std::string& name);

std::string fileContents(const std::string& path);

// The scanner helper processes that this process started and that are still there (zombies too).
std::vector<int> helperProcesses();

// A settings file for SANE's "test" device: `scan` and `deviceOptions` (the device's own section)
// hold "key=value" lines. The device keeps its options from one open to the next in a process, so
// the options that tests change are set back to their defaults unless the case names them.
std::string testDeviceSettings(const std::string& scan, const std::string& deviceOptions = "");

} // namespace twscan::test
