// What the operator chose for later scans: device, colour mode, resolution, paper source, area.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace twscan {

enum class ColourMode { BlackWhite, Grey, Colour };
// Duplex: both sides of each sheet from the feeder, front then back, each a page of its own.
enum class PaperSource { Flatbed, Feeder, Duplex };

// Millimetres from the top-left corner of the device's scan area.
struct ScanArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct ScanSettings {
    std::string device; // SANE device name; empty: none chosen
    std::optional<ColourMode> mode;
    std::optional<double> resolution; // dots per inch
    std::optional<PaperSource> source;
    std::optional<ScanArea> area; // absent: the device's own default area
    // The device's further options by SANE name, values in scanimage's text form, in file order.
    std::vector<std::pair<std::string, std::string>> deviceOptions;
};

} // namespace twscan
