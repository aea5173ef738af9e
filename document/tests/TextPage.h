// Pages of known text for the recognition tests and benchmark: lines of Chinese and English set in
// Noto Sans CJK SC (Debian's fonts-noto-cjk) at a given resolution, turned a little or on noisy
// off-white paper if asked, and written as the station writes pages (grey JPEG or CCITT G4 TIFF).
// Qt draws the text, so it needs a QGuiApplication (offscreen is enough).
#pragma once

#include "TestSheet.h"

#include <QImage>
#include <QLineF>
#include <QRectF>

#include <filesystem>
#include <string>
#include <vector>

namespace orl::test {

struct TextPageLayout {
    int width = 1400;
    int height = 400;
    int dpi = 300;
    // The text's em in pixels: 50 at 300 dpi is 12 points.
    int pixelSize = 50;
    int left = 60;
    int firstBaseline = 100;
    int lineSpacing = 90;
    // Clockwise, about the page's centre.
    double turnDegrees = 0;
    // Off-white paper with grain: grey levels about 228 with noise, print not quite black.
    bool noisyPaper = false;
    // Quarter turns clockwise of the whole scan, after the turn above: a sheet fed sideways or
    // upside down.
    int quarterTurns = 0;
    // A form's rules, 3 pixels thick, turned with the text.
    std::vector<QLineF> rules = {};
    // Photographs: dark, grainy areas turned with the text.
    std::vector<QRectF> photos = {};
    // The scanner's dark background shows around the sheet, which is this much inset (pixels) and
    // turned with the text: a feeder's dark edge.
    int darkBorder = 0;
};

class TextPage {
public:
    TextPage(std::vector<std::string> lines, const TextPageLayout& layout);

    const std::vector<std::string>& Lines() const { return m_lines; }
    // Where the ink of `phrase`, the first one in line `line`, lies on the page, in pixels.
    QRectF PhraseBox(std::size_t line, const std::string& phrase) const;
    // The page written as a station page file.
    void Save(const std::filesystem::path& path, PageFile file) const;

private:
    QImage Drawn() const;

    std::vector<std::string> m_lines;
    TextPageLayout m_layout;
};

} // namespace orl::test
