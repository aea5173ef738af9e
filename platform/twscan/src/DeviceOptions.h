// Our settings in terms of one device's SANE options: what it offers, what it is set to, and
// applying stored settings to it.
#pragma once

#include "SaneDevice.h"
#include "ScanSettings.h"

#include <optional>
#include <vector>

namespace twscan {

struct ResolutionChoices {
    std::vector<double> list; // the device's own values, or
    double min = 0, max = 0;  // a range when the list is empty
};

class DeviceOptions {
public:
    explicit DeviceOptions(SaneDevice& device) : m_device(device) {}

    std::vector<ColourMode> modes() const;
    std::optional<ResolutionChoices> resolutions() const;
    std::vector<PaperSource> sources() const;
    // Largest area in millimetres, when the device offers its area in millimetres.
    std::optional<ScanArea> maximumArea() const;
    bool offersSettings() const;

    // The four common settings; the device's further options are StoredOptions'.
    void apply(const ScanSettings& settings);

    // The device's current state in our terms.
    ColourMode mode() const;
    double resolution() const;
    PaperSource source() const;
    std::optional<ScanArea> area() const;

private:
    bool applyMode(ColourMode mode);
    void applyResolution(double dpi);
    void applySource(PaperSource source);
    void applyArea(const ScanArea& area);
    std::optional<std::string> modeValue(ColourMode mode) const;
    bool depthOffered(int depth) const;

    SaneDevice& m_device;
};

} // namespace twscan
