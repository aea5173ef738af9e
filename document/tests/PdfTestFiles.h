// What the document tests share: a scratch folder, fixtures made with ImageMagick, and the PDF tools
// of qpdf and poppler run as an independent reader would run them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orl::test {

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs `command` with /bin/sh; its standard output (standard error too when asked).
CommandResult Shell(const std::string& command, bool withErrors = false);
std::string Quoted(const std::string& text);
std::string ReadBytes(const std::filesystem::path& file);

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& Path() const { return m_path; }
    // The names of the folder's entries, hidden ones included.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path m_path;
};

// `convert ARGS... OUT`; fails the test when ImageMagick fails.
void Convert(const std::string& arguments, const std::filesystem::path& out);
// The pixels of `file` (frame `frame`), 8-bit RGB, as ImageMagick reads them.
std::string RgbPixels(const std::filesystem::path& file, unsigned frame = 0);
// Page `page` (from 1) of `pdf` rendered by poppler's cairo backend at `width` x `height` pixels,
// 8-bit RGB.
std::string RenderedPixels(const std::filesystem::path& pdf, unsigned page, unsigned width, unsigned height);
// A JPEG given an EXIF block of its own holding only the orientation tag (1..8), after its JFIF
// header, as a camera or a station that turns by the tag writes it.
void TagOrientation(const std::filesystem::path& jpeg, int value);
// The text lines pdftotext finds on page `page` (from 1) in reading order, trimmed, empty ones left
// out.
std::vector<std::string> TextLines(const std::filesystem::path& pdf, int page);
// The largest difference of one sample between two images of the same size; -1 for different sizes.
int LargestDifference(const std::string& a, const std::string& b);

} // namespace orl::test
