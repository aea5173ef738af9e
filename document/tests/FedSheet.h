// Sheets of known content fed turned and tilted, for the tests and the benchmark of pages set
// upright and straight: 5.5 x 7 inches of English, Chinese, both, a short letter, a form with rules,
// a photograph with a caption, or nothing, set in 12 points with 1.8 lines' spacing.
#pragma once

#include "TextPage.h"

#include <string>
#include <vector>

namespace orl::test {

enum class SheetContent { English, Chinese, Mixed, Letter, Form, Photo, Blank };

struct Feeding {
    PageFile file = PageFile::G4;
    int dpi = 300;
    // Quarter turns clockwise of the scan, then degrees clockwise of the sheet on it.
    int quarterTurns = 0;
    double degrees = 0;
    // Of the scanner's dark background round the sheet, in inches.
    double darkBorderInches = 0;
};

class FedSheet {
public:
    static const std::vector<std::string>& English();
    static std::vector<std::string> Lines(SheetContent content);
    static TextPageLayout Layout(SheetContent content, const Feeding& feeding);
    // What sets the sheet upright and straight again: quarter turns clockwise, degrees counter-clockwise.
    static int UprightQuarterTurns(const Feeding& feeding) { return (4 - feeding.quarterTurns % 4) % 4; }
    static double Tilt(const Feeding& feeding) { return -feeding.degrees; }
};

} // namespace orl::test
