/*
 * Runs ImageMagick and the poppler tools through the shell and hands what they print back as
 * strings, so tests can compare pixels and text in memory. The helpers build a command line, wrap
 * file paths with Quoted and run it through Shell. Only Convert checks the exit status; the
 * readers return just the output, so a failing tool shows up as missing data in the caller's
 * comparison.
 */
#include "PdfTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/wait.h>

namespace orl::test {

CommandResult Shell(const std::string& command, bool withErrors) {
    CommandResult result;
    FILE* pipe = ::popen((command + (withErrors ? " 2>&1" : "")).c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 65536> buffer;
    // Appending by length keeps the zero bytes that raw pixel data may contain.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, so the exit code is taken out of it; a shell ended by a signal
    // gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orl-document-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

void Convert(const std::string& arguments, const std::filesystem::path& out) {
    const auto result = Shell("convert " + arguments + " " + Quoted(out.string()), true);
    ASSERT_EQ(result.status, 0) << arguments << ": " << result.output;
}

std::string RgbPixels(const std::filesystem::path& file, unsigned frame) {
    return Shell("convert " + Quoted(file.string() + "[" + std::to_string(frame) + "]") +
               " -colorspace sRGB -depth 8 rgb:-")
        .output;
}

std::string RenderedPixels(const std::filesystem::path& pdf, unsigned page, unsigned width, unsigned height) {
    const std::string number = std::to_string(page);
    return Shell("pdftocairo -png -singlefile -f " + number + " -l " + number + " -scale-to-x " +
               std::to_string(width) + " -scale-to-y " + std::to_string(height) + " " + Quoted(pdf.string()) +
               " - | convert png:- -depth 8 rgb:-")
        .output;
}

void TagOrientation(const std::filesystem::path& jpeg, int value) {
    std::string bytes = ReadBytes(jpeg);
    // The length field counts its own two bytes but not the marker: a JFIF header of length 16
    // ends at 4 + 16 = 20. Without one the block goes right after the two-byte start marker.
    const std::size_t at =
        static_cast<unsigned char>(bytes[3]) == 0xE0
            ? 4 + (std::size_t{static_cast<unsigned char>(bytes[4])} << 8 | static_cast<unsigned char>(bytes[5]))
            : 2;
    // The length 34 is 2 for itself, 6 for the Exif name and 26 for a big-endian TIFF with one
    // entry.
    const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                         1, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<char>(value), 0, 0, 0, 0, 0, 0};
    bytes.insert(at, exif, sizeof exif);
    std::ofstream(jpeg, std::ios::binary | std::ios::trunc) << bytes;
}

int LargestDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty())
        return -1;
    int largest = 0;
    // Without the casts a signed char would turn 0xFF against 0x00 into 1 instead of 255.
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
    return largest;
}

std::vector<std::string> TextLines(const std::filesystem::path& pdf, int page) {
    const std::string n = std::to_string(page);
    std::istringstream text(Shell("pdftotext -f " + n + " -l " + n + " " + Quoted(pdf.string()) + " -").output);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // The form feed that pdftotext puts at a page's end counts as white space and goes too.
        line = std::regex_replace(line, std::regex(R"(^\s+|\s+$)"), "");
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace orl::test
