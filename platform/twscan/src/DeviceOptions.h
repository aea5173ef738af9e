// Our settings in terms of one device's SANE options: what it offers, what it is set to, and which
// of its values stand for a setting (CommonSettingsWriter sets them in the helper).
#pragma once

#include "OptionReader.h"
#include "ScanSettings.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace twscan {

struct ResolutionChoices {
    std::vector<double> list; // the device's own values, or
    double min = 0, max = 0;  // a range when the list is empty
};

class DeviceOptions {
public:
    explicit DeviceOptions(const OptionReader& device) : m_device(device) {}

    std::vector<ColourMode> modes() const;
    std::optional<ResolutionChoices> resolutions() const;
    std::vector<PaperSource> sources() const;
    // Largest area in millimetres, when the device offers its area in millimetres.
    std::optional<ScanArea> maximumArea() const;
    bool offersSettings() const;

    // The device's current state in our terms.
    ColourMode mode() const;
    double resolution() const;
    PaperSource source() const;
    std::optional<ScanArea> area() const;

    // The device's values for a setting: its scan mode for `mode` and then the bit depth to set with
    // it, if any; the resolution nearest to `dpi` it takes; its name for a paper source.
    std::optional<std::string> modeValue(ColourMode mode) const;
    std::optional<int> depthFor(ColourMode mode, const std::string& modeValue) const;
    std::optional<double> resolutionFor(double dpi) const;
    std::optional<std::string> sourceValue(PaperSource source) const;

    // The options set through the four common settings rather than stored by name.
    static const std::set<std::string>& commonOptionNames();

private:
    bool depthOffered(int depth) const;

    const OptionReader& m_device;
};

} // namespace twscan
