// The library's settings file, $XDG_CONFIG_HOME/twscan/twscan.ini (default ~/.config):
//   [scan]           device=<SANE name>  mode=bw|grey|colour  resolution=<dpi>
//                    source=flatbed|feeder|duplex  left= top= width= height= (millimetres)
//   [<SANE name>]    the device's further options: <SANE option name>=<value in scanimage's text form>
// TWSCAN_DEVICE in the environment overrides the device of the file.
#pragma once

#include "ScanSettings.h"
#include "SettingsFile.h"

#include <string>

namespace twscan {

class SettingsStore {
public:
    static std::string filePath();
    // [scan], and the further options of the device that chosenDevice names.
    static ScanSettings load();
    // Writes [scan]; every other section stays as it is. False when the file cannot be written, or
    // is there but cannot be read (then it is left as it is and the operator is told, once).
    static bool save(const ScanSettings& settings);
    // True when the file is there but cannot be read, so that no save can touch it.
    static bool fileUnreadable();
    // The device to use: the environment's, else the file's; empty when neither names one.
    static std::string chosenDevice(const ScanSettings& settings);

    // The further options stored for `device`, in file order.
    static SettingsEntries deviceOptions(const std::string& device);
    // The device's section becomes `options` (its comments stay); false when it cannot be written.
    static bool saveDeviceOptions(const std::string& device, const SettingsEntries& options);
};

} // namespace twscan
