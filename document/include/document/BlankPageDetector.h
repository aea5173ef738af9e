// Tells a blank page (the empty back of a sheet) from a page with something on it, from the page's
// own pixels, in cells of 8 x 8 pixels: a bilevel page counts its black pixels per cell, any other
// page is reduced to the cells' size (a JPEG is decoded at an eighth of its size, which gives each
// cell's average at once). A cell is dark when a quarter of it or more is ink: dust specks and faint
// show-through of the front never make one dark, a pen stroke crossing it does. The page is blank
// when the share of dark cells, leaving out a margin at each edge (where a feeder's dark edge and
// the shadow of the sheet's border lie), is below the threshold.
#pragma once

#include <optional>
#include <string>

namespace orl {

class BlankPageDetector {
public:
    static constexpr double kDefaultMarginMm = 10;
    // On A4 at 200 dpi about ten cells, 10 mm of a pen stroke.
    static constexpr double kDefaultThresholdPercent = 0.02;

    BlankPageDetector() = default;
    BlankPageDetector(double marginMm, double thresholdPercent);

    // Dark cells inside the margins, in percent of the cells there; nothing when the file cannot be
    // read as an image.
    std::optional<double> DarkPercent(const std::string& path) const;
    // A page that cannot be read is not blank, so that it is never left out unseen.
    bool IsBlank(const std::string& path) const;

private:
    double m_marginMm = kDefaultMarginMm;
    double m_thresholdPercent = kDefaultThresholdPercent;
};

} // namespace orl
