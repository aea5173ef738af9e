// The library's settings file, $XDG_CONFIG_HOME/twscan/twscan.ini (default ~/.config):
//   [scan]            device=<SANE name>  mode=bw|grey|colour  resolution=<dpi>
//                     source=flatbed|feeder  left= top= width= height= (millimetres)
//   [device-options]  <SANE option name>=<value>, set on the device as they stand
// TWSCAN_DEVICE in the environment overrides the device of the file.
#pragma once

#include "ScanSettings.h"

#include <string>

namespace twscan {

class SettingsStore {
public:
    static std::string filePath();
    static ScanSettings load();
    // Keeps the [device-options] of the file; false when the file cannot be written.
    static bool save(const ScanSettings& settings);
    // The device to use: the environment's, else the file's; empty when neither names one.
    static std::string chosenDevice(const ScanSettings& settings);
};

} // namespace twscan
