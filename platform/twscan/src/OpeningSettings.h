// What a device is opened with. SANE's virtual device, used because no scanner was found and none
// was chosen, has no settings stored for it on a newcomer's machine; its own defaults scan a small
// black square. It gets a desk scanner's settings instead: colour, 150 dpi, an A4 area (as much of it
// as the device's bed holds), its colour pattern picture, and the feeder with a few pages.
#pragma once

#include "DeviceChoice.h"
#include "ScanSettings.h"
#include "SettingsFile.h"

namespace twscan {

struct OpeningSettings {
    ScanSettings common;     // mode, resolution, source and area
    SettingsEntries options; // the device's further options
};

// `stored` and `storedOptions` are what the settings file holds for the chosen device; they always win.
OpeningSettings openingSettings(const DeviceChoice& choice, const ScanSettings& stored,
                                const SettingsEntries& storedOptions);

} // namespace twscan
