// Pages drawn for the document tests: filled boxes and barcode symbols on a sheet measured in
// inches, scanned at a given resolution, turned by a few degrees or fed upside down, and written as
// the station writes pages (CCITT G4 TIFF, grey or colour JPEG).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orl::test {

enum class PageFile { G4, GreyJpeg, ColourJpeg };

struct Feed {
    int dpi = 200;
    // Clockwise, about the sheet's centre.
    double turnDegrees = 0;
    bool upsideDown = false;
};

class TestSheet {
public:
    TestSheet(double widthInches, double heightInches) : m_width(widthInches), m_height(heightInches) {}

    void Box(double x, double y, double width, double height) { m_boxes.push_back({x, y, width, height}); }
    // Bars across the sheet from `left`, `length` long, the first at `top`: `pattern` of '1' (0.20 in)
    // and '0' (0.08 in) bars with 0.08 in spaces.
    void PatchCode(const std::string& pattern, double left, double top, double length);
    // A symbol made by zxing-cpp ("Code128", "Code39", "QRCode", "DataMatrix") with modules of
    // `module` inches; 1-D symbols are `height` tall.
    void Barcode(const std::string& format, const std::string& text, double x, double y, double module,
                 double height = 0.6);
    // Lines of words: boxes of letter height.
    void Text(double left, double top, double width, int lines);

    // The sheet scanned and written to `path` (its ending should fit `file`).
    void Save(const std::filesystem::path& path, PageFile file, const Feed& feed) const;

private:
    struct Rect {
        double x, y, w, h;
    };
    struct Symbol {
        double x, y, module, moduleHeight;
        int columns, rows;
        std::vector<bool> dark;
    };
    bool InkAt(double x, double y, const std::vector<const Rect*>& boxes) const;

    double m_width;
    double m_height;
    std::vector<Rect> m_boxes;
    std::vector<Symbol> m_symbols;
};

} // namespace orl::test
