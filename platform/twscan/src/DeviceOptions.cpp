/*
 * Translates between the library's common settings and the names and numbers a particular backend
 * uses. One group of methods lists what the device offers, another turns a wanted setting into the
 * device's own value, and a third reads the current values back. Options are looked up on the
 * device at each call, because setting one may change the others; a caller therefore sets the mode
 * before it asks for the depth. An option that is missing gives an empty result or a default.
 */
#include "DeviceOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace twscan {

namespace {

bool sameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

bool containsText(const std::string& haystack, const char* needle) {
    return strcasestr(haystack.c_str(), needle) != nullptr;
}

// Names backends use for the three kinds of scan mode.
const char* const kLineartModes[] = {SANE_VALUE_SCAN_MODE_LINEART, "Binary", "Black & White", "Monochrome"};
const char* const kGreyModes[] = {SANE_VALUE_SCAN_MODE_GRAY, "Grey", "Grayscale", "Greyscale"};
const char* const kColourModes[] = {SANE_VALUE_SCAN_MODE_COLOR, "Colour"};

// The order of names outranks the device's order, and the device's own spelling is returned, as
// that is what must be sent back. With the choices "Grayscale" and "Gray" the result is "Gray".
template <size_t N>
std::optional<std::string> pick(const std::vector<std::string>& choices, const char* const (&names)[N]) {
    for (const char* name : names)
        for (const std::string& c : choices)
            if (sameText(c, name))
                return c;
    return std::nullopt;
}

// What kind of paper source a backend's name for it stands for: "ADF Duplex" and "Duplex" take both
// sides, "ADF Front", "Automatic Document Feeder" one side, "Flatbed" and "Normal" the glass.
std::optional<PaperSource> sourceKind(const std::string& s) {
    // Must come before the feeder test, since "ADF Duplex" contains "adf" too.
    if (containsText(s, "duplex"))
        return PaperSource::Duplex;
    if (containsText(s, "feeder") || containsText(s, "adf") || containsText(s, "automatic"))
        return PaperSource::Feeder;
    if (containsText(s, "flatbed") || containsText(s, "normal"))
        return PaperSource::Flatbed;
    return std::nullopt;
}

// The device's name for a kind of source. A feeder that scans only the back ("ADF Back") is taken
// only when the device has no other one-sided feeder.
std::optional<std::string> sourceChoice(const std::vector<std::string>& choices, PaperSource kind) {
    std::optional<std::string> backOnly;
    for (const std::string& c : choices) {
        // A name of no known kind compares unequal to every kind and is skipped.
        if (sourceKind(c) != kind)
            continue;
        if (!containsText(c, "back"))
            return c;
        if (!backOnly)
            backOnly = c;
    }
    return backOnly;
}

// The list must not be empty, as the result of min_element is dereferenced. On a tie the earlier
// entry wins: 300 between 200 and 400, listed in that order, gives 200.
double nearest(const std::vector<double>& list, double value) {
    return *std::min_element(list.begin(), list.end(), [value](double a, double b) {
        return std::fabs(a - value) < std::fabs(b - value);
    });
}

// SANE's test backend keeps its integer default in a fixed-point option (50 reads as 0.00076 dpi): a
// fixed value below its range whose raw word lies in the range is that integer.
double repairedFixed(const std::optional<SaneOption>& o, double value) {
    const auto range = o ? o->numberRange() : std::nullopt;
    if (!range || o->descriptor->type != SANE_TYPE_FIXED || value >= range->first)
        return value;
    // SANE_FIX multiplies by 65536, which recovers the raw word: 0.00076 comes from 50 / 65536 and
    // turns back into 50. With a range of 1 to 1200 that is accepted, while a value of 300 has
    // already been returned unchanged above.
    const double raw = std::round(SANE_FIX(value));
    return raw >= range->first && raw <= range->second ? raw : value;
}

// Areas are kept in millimetres, so a device that measures its bed in pixels is treated as having
// no area setting.
bool inMillimetres(const std::optional<SaneOption>& o) {
    return o && o->numeric() && o->descriptor->unit == SANE_UNIT_MM;
}

} // namespace

std::vector<ColourMode> DeviceOptions::modes() const {
    std::vector<ColourMode> result;
    auto mode = m_device.option(SANE_NAME_SCAN_MODE);
    if (!mode || !mode->settable())
        return result;
    const auto choices = mode->stringChoices();
    const bool grey = pick(choices, kGreyModes).has_value();
    // Black-and-white is also offered when the device has only a grey mode with a depth of 1:
    // "Gray" and "Color" with depths 1 and 8 give all three modes.
    if (pick(choices, kLineartModes) || (grey && depthOffered(1)))
        result.push_back(ColourMode::BlackWhite);
    if (grey)
        result.push_back(ColourMode::Grey);
    if (pick(choices, kColourModes))
        result.push_back(ColourMode::Colour);
    return result;
}

std::optional<ResolutionChoices> DeviceOptions::resolutions() const {
    auto o = m_device.option(SANE_NAME_SCAN_RESOLUTION);
    if (!o || !o->settable() || !o->numeric())
        return std::nullopt;
    ResolutionChoices choices;
    choices.list = o->numberChoices();
    if (auto range = o->numberRange()) {
        // Keeps a range that starts at 0 from offering a resolution of 0.
        choices.min = std::max(1.0, range->first);
        choices.max = range->second;
    }
    // A range ending below 1 leaves max under min; resolutionFor must not see that, as std::clamp
    // requires ordered bounds.
    if (choices.list.empty() && choices.max < choices.min)
        return std::nullopt;
    return choices;
}

std::vector<PaperSource> DeviceOptions::sources() const {
    std::vector<PaperSource> result;
    auto o = m_device.option(SANE_NAME_SCAN_SOURCE);
    if (!o || !o->settable())
        return result;
    const auto choices = o->stringChoices();
    // The result follows this fixed order, not the device's, and names each kind at most once
    // however many sources map to it.
    for (PaperSource kind : {PaperSource::Flatbed, PaperSource::Feeder, PaperSource::Duplex})
        if (sourceChoice(choices, kind))
            result.push_back(kind);
    return result;
}

// The upper ends of the bottom-right corner's ranges give the size: 0 to 215.9 and 0 to 297 mean
// 215.9 by 297 mm. Both axes must qualify, or there is no area at all.
std::optional<ScanArea> DeviceOptions::maximumArea() const {
    auto x = m_device.option(SANE_NAME_SCAN_BR_X);
    auto y = m_device.option(SANE_NAME_SCAN_BR_Y);
    if (!inMillimetres(x) || !inMillimetres(y) || !x->settable() || !y->settable())
        return std::nullopt;
    auto rx = x->numberRange();
    auto ry = y->numberRange();
    if (!rx || !ry)
        return std::nullopt;
    return ScanArea{0, 0, rx->second, ry->second};
}

bool DeviceOptions::offersSettings() const {
    return !modes().empty() || resolutions() || !sources().empty() || maximumArea();
}

bool DeviceOptions::depthOffered(int depth) const {
    auto o = m_device.option(SANE_NAME_BIT_DEPTH);
    if (!o || !o->settable())
        return false;
    const auto list = o->numberChoices();
    return std::find(list.begin(), list.end(), depth) != list.end();
}

std::optional<std::string> DeviceOptions::modeValue(ColourMode mode) const {
    auto o = m_device.option(SANE_NAME_SCAN_MODE);
    if (!o)
        return std::nullopt;
    const auto choices = o->stringChoices();
    switch (mode) {
    case ColourMode::BlackWhite:
        if (auto v = pick(choices, kLineartModes))
            return v;
        // A grey mode stands in for the missing line-art one; depthFor then supplies the depth of
        // 1 that makes it black-and-white.
        return pick(choices, kGreyModes);
    case ColourMode::Grey:
        return pick(choices, kGreyModes);
    case ColourMode::Colour:
        return pick(choices, kColourModes);
    }
    return std::nullopt;
}

// Empty means that the depth is left alone. A line-art mode needs none; black-and-white through
// "Gray" gets 1, and grey or colour gets 8 if offered. The mode must already be set on the device,
// since the depths are read as they stand now.
std::optional<int> DeviceOptions::depthFor(ColourMode mode, const std::string& modeValue) const {
    const bool lineart = mode == ColourMode::BlackWhite && pick({modeValue}, kLineartModes);
    const int depth = mode == ColourMode::BlackWhite ? 1 : 8;
    if (lineart || !depthOffered(depth))
        return std::nullopt;
    return depth;
}

std::optional<double> DeviceOptions::resolutionFor(double dpi) const {
    auto choices = resolutions();
    if (!choices)
        return std::nullopt;
    // A list takes precedence over a range. From 150, 300 and 600 a wish for 400 gives 300; in a
    // range of 75 to 1200 a wish for 2400 gives 1200.
    return choices->list.empty() ? std::clamp(dpi, choices->min, choices->max) : nearest(choices->list, dpi);
}

std::optional<std::string> DeviceOptions::sourceValue(PaperSource source) const {
    auto o = m_device.option(SANE_NAME_SCAN_SOURCE);
    return o ? sourceChoice(o->stringChoices(), source) : std::nullopt;
}

const std::set<std::string>& DeviceOptions::commonOptionNames() {
    static const std::set<std::string> names{SANE_NAME_SCAN_MODE, SANE_NAME_SCAN_RESOLUTION,
                                             SANE_NAME_SCAN_SOURCE, SANE_NAME_SCAN_TL_X,
                                             SANE_NAME_SCAN_TL_Y,  SANE_NAME_SCAN_BR_X,
                                             SANE_NAME_SCAN_BR_Y};
    return names;
}

// Reverses modeValue and depthFor: "Gray" at depth 1 reads as black-and-white, at another or
// unknown depth as grey. A missing or unrecognised mode counts as colour.
ColourMode DeviceOptions::mode() const {
    const std::string value = m_device.text(SANE_NAME_SCAN_MODE).value_or("");
    if (pick({value}, kLineartModes))
        return ColourMode::BlackWhite;
    if (pick({value}, kColourModes))
        return ColourMode::Colour;
    if (pick({value}, kGreyModes))
        return m_device.number(SANE_NAME_BIT_DEPTH) == 1.0 ? ColourMode::BlackWhite : ColourMode::Grey;
    return ColourMode::Colour;
}

// Gives 0 when the device reports no resolution; resolutionFor moves that to the nearest value on
// offer.
double DeviceOptions::resolution() const {
    return repairedFixed(m_device.option(SANE_NAME_SCAN_RESOLUTION),
                         m_device.number(SANE_NAME_SCAN_RESOLUTION).value_or(0));
}

PaperSource DeviceOptions::source() const {
    auto value = m_device.text(SANE_NAME_SCAN_SOURCE);
    return value ? sourceKind(*value).value_or(PaperSource::Flatbed) : PaperSource::Flatbed;
}

std::optional<ScanArea> DeviceOptions::area() const {
    if (!maximumArea())
        return std::nullopt;
    const double left = m_device.number(SANE_NAME_SCAN_TL_X).value_or(0);
    const double top = m_device.number(SANE_NAME_SCAN_TL_Y).value_or(0);
    const double right = m_device.number(SANE_NAME_SCAN_BR_X).value_or(0);
    const double bottom = m_device.number(SANE_NAME_SCAN_BR_Y).value_or(0);
    // SANE holds two corners, ScanArea a corner and a size: left 10 and right 110 become a width
    // of 100.
    return ScanArea{left, top, right - left, bottom - top};
}

} // namespace twscan
