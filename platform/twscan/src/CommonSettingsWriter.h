// Sets the four common settings (colour mode, resolution, paper source, area) on an open device, in
// the device's own values.
#pragma once

#include "DeviceOptions.h"
#include "SaneDevice.h"
#include "ScanSettings.h"

namespace twscan {

class CommonSettingsWriter {
public:
    explicit CommonSettingsWriter(SaneDevice& device) : m_device(device), m_options(device) {}

    // Only the settings present; the device's further options are StoredOptions'.
    void apply(const ScanSettings& settings);

private:
    void applyMode(ColourMode mode);
    void applySource(PaperSource source);
    void applyArea(const ScanArea& area);

    SaneDevice& m_device;
    DeviceOptions m_options;
};

} // namespace twscan
