#include "PatchCodeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orl {

namespace {

// Measures in inches, with room for print, scanning and thresholding.
constexpr double kBandWidth = 0.2;
constexpr double kShortest = 0.04;
constexpr double kNarrowest = 0.135; // narrow below, wide from here
constexpr double kWidest = 0.28;
constexpr double kLongestSpace = 0.13;
constexpr double kShortestCode = 0.65;
constexpr double kLongestCode = 0.95;
constexpr double kQuietZone = 0.1;
// Between neighbouring bands a bar's edge moves by tan(3 degrees) x 0.2 in, about 0.01 in.
constexpr double kDriftPerBand = 0.03;
constexpr double kMinBarLength = 2.0;
// A pixel below this grey level is ink.
constexpr std::uint8_t kInk = 128;

struct Run {
    int begin;
    int end;
};

// One band's reading of four bars: their top row and their bits in page order, top bar first.
struct Candidate {
    int band;
    int top;
    int bottom;
    unsigned bits;
};

class Measure {
public:
    explicit Measure(double dpi) : m_dpi(dpi) {}
    double Inches(int pixels) const { return pixels / m_dpi; }
    int Pixels(double inches) const { return static_cast<int>(std::lround(inches * m_dpi)); }

private:
    double m_dpi;
};

// Runs of dark rows of every band: a row is dark in a band when half its pixels there are ink.
std::vector<std::vector<Run>> DarkRuns(const GreyRaster& page, int bandPixels) {
    const int bands = page.width / bandPixels;
    std::vector<std::vector<Run>> runs(static_cast<std::size_t>(bands));
    std::vector<int> ink(static_cast<std::size_t>(bands));
    std::vector<int> openSince(static_cast<std::size_t>(bands), -1);
    for (int y = 0; y <= page.height; ++y) {
        std::fill(ink.begin(), ink.end(), 0);
        if (y < page.height) {
            const std::uint8_t* row = page.Row(y);
            for (int band = 0; band < bands; ++band) {
                const std::uint8_t* pixel = row + band * bandPixels;
                ink[band] = static_cast<int>(std::count_if(pixel, pixel + bandPixels, [](std::uint8_t p) { return p < kInk; }));
            }
        }
        for (int band = 0; band < bands; ++band) {
            const bool dark = 2 * ink[band] >= bandPixels;
            int& since = openSince[band];
            if (dark && since < 0)
                since = y;
            else if (!dark && since >= 0) {
                runs[band].push_back({since, y});
                since = -1;
            }
        }
    }
    return runs;
}

// The bits of four runs from `first` when they have a code's proportions and clear paper around.
std::optional<unsigned> CodeAt(const std::vector<Run>& runs, std::size_t first, const Measure& measure) {
    const Run* bars = &runs[first];
    unsigned bits = 0;
    int wide = 0;
    for (int i = 0; i < 4; ++i) {
        const double thickness = measure.Inches(bars[i].end - bars[i].begin);
        if (thickness < kShortest || thickness > kWidest)
            return std::nullopt;
        const bool isWide = thickness >= kNarrowest;
        bits = bits << 1 | unsigned(isWide);
        wide += isWide;
        if (i > 0) {
            const double space = measure.Inches(bars[i].begin - bars[i - 1].end);
            if (space < kShortest || space > kLongestSpace)
                return std::nullopt;
        }
    }
    const double length = measure.Inches(bars[3].end - bars[0].begin);
    if (wide != 2 || length < kShortestCode || length > kLongestCode)
        return std::nullopt;
    const bool clearAbove = first == 0 || measure.Inches(bars[0].begin - runs[first - 1].end) >= kQuietZone;
    const bool clearBelow = first + 4 == runs.size() || measure.Inches(runs[first + 4].begin - bars[3].end) >= kQuietZone;
    if (!clearAbove || !clearBelow)
        return std::nullopt;
    return bits;
}

std::vector<Candidate> Candidates(const std::vector<std::vector<Run>>& runs, const Measure& measure) {
    std::vector<Candidate> found;
    for (std::size_t band = 0; band < runs.size(); ++band)
        for (std::size_t first = 0; first + 4 <= runs[band].size(); ++first)
            if (const auto bits = CodeAt(runs[band], first, measure))
                found.push_back({static_cast<int>(band), runs[band][first].begin, runs[band][first + 3].end, *bits});
    return found;
}

// The longest line-up of one code across neighbouring bands (a band may miss it, a speck of dust
// or a gap in the print), as its number of bands and its last candidate.
struct LineUp {
    int bands = 0;
    Candidate last{};
};

LineUp LongestLineUp(const std::vector<Candidate>& candidates, const Measure& measure) {
    std::vector<int> length(candidates.size(), 1);
    LineUp best;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& here = candidates[i];
        for (std::size_t j = 0; j < i; ++j) {
            const Candidate& before = candidates[j];
            const int step = here.band - before.band;
            if (step < 1 || step > 2 || before.bits != here.bits)
                continue;
            if (std::abs(here.top - before.top) <= measure.Pixels(kDriftPerBand * step) + 1)
                length[i] = std::max(length[i], length[j] + 1);
        }
        if (length[i] > best.bands)
            best = {length[i], here};
    }
    return best;
}

unsigned Reversed(unsigned bits) {
    return (bits & 1) << 3 | (bits & 2) << 1 | (bits & 4) >> 1 | (bits & 8) >> 3;
}

std::optional<PatchCode> CodeOf(unsigned bits) {
    switch (bits) {
    case 0b1100:
        return PatchCode::Patch1;
    case 0b1001:
        return PatchCode::Patch2;
    case 0b1010:
        return PatchCode::Patch3;
    case 0b0110:
        return PatchCode::Patch4;
    case 0b0011:
        return PatchCode::Patch6;
    case 0b0101:
        return PatchCode::PatchT;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<PatchCode> PatchCodeReader::Find(const GreyRaster& page) {
    const Measure measure(page.dpi);
    const int bandPixels = std::max(4, measure.Pixels(kBandWidth));
    if (page.width < bandPixels || page.height < measure.Pixels(kShortestCode))
        return std::nullopt;
    const LineUp lineUp = LongestLineUp(Candidates(DarkRuns(page, bandPixels), measure), measure);
    // A bar of 2 in fills at least this many bands, the last ones at least half.
    const int minBands = static_cast<int>(kMinBarLength / kBandWidth) - 1;
    if (lineUp.bands < minBands)
        return std::nullopt;
    const bool inFarHalf = lineUp.last.top + lineUp.last.bottom > page.height;
    return CodeOf(inFarHalf ? Reversed(lineUp.last.bits) : lineUp.last.bits);
}

} // namespace orl
