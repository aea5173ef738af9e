// Which device a scan or the settings dialog uses.
#pragma once

#include "DeviceConnection.h"
#include "ScanSettings.h"

#include <string>

namespace twscan {

struct DeviceChoice {
    std::string name;
    bool named = false; // by the environment or the settings file, rather than found
    bool fallback = false; // neither named nor found: SANE's virtual device
};

// The environment's device, else the settings file's, else the first SANE finds, else the virtual one.
DeviceChoice chooseDevice(const ScanSettings& settings);

} // namespace twscan
