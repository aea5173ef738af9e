#include "TiltFinder.h"

#include <leptonica/allheaders.h>

#include <cmath>

namespace orl {

namespace {

// The sweep looks at the page at about 50 dpi, the search at about 100 dpi.
constexpr double kSweepDpi = 50;
constexpr double kSearchDpi = 200;
constexpr float kSweepStep = 0.5f;
constexpr float kSearchEnd = 0.01f;
// The sharpest profile at least this many times the flattest: lines, not scattered marks. Chinese
// text, evenly dense within its lines, comes to about 2; marks without lines to about 1.
constexpr float kMinConfidence = 1.5f;
// Print of a few short lines at the least: a photograph's remains after KeepPrint are less.
constexpr double kMinInkShare = 0.005;

// Leptonica's reductions are 1, 2, 4 or 8.
int reductionFor(double dpi, double wanted) {
    int reduction = 1;
    while (reduction < 8 && dpi / (2 * reduction) >= wanted)
        reduction *= 2;
    return reduction;
}

} // namespace

std::optional<TiltFinder::Tilt> TiltFinder::Find(const InkBitmap& print, double dpi) {
    if (print.Ink() < kMinInkShare * print.Width() * print.Height())
        return std::nullopt;
    const int sweep = reductionFor(dpi, kSweepDpi);
    const int search = std::min(sweep, reductionFor(dpi, kSearchDpi));
    l_float32 angle = 0, confidence = 0, score = 0;
    if (pixFindSkewSweepAndSearchScore(print.Get(), &angle, &confidence, &score, sweep, search, 0.0f,
                                       static_cast<l_float32>(kMaxDegrees), kSweepStep, kSearchEnd) != 0 ||
        confidence < kMinConfidence || std::abs(angle) > kMaxDegrees)
        return std::nullopt;
    return Tilt{angle, score};
}

} // namespace orl
