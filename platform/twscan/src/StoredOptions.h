// A device's further options from the settings file, set before each scan: values in scanimage's
// text form (numbers in the option's unit, list entries by their text, booleans yes/no), in the
// device's own option order, after the four common settings.
#pragma once

#include "SaneDevice.h"
#include "SettingsFile.h"

#include <string>
#include <vector>

namespace twscan {

struct SkippedOption {
    enum class Reason {
        NoSuchOption,  // the device does not have it (any more)
        Refused,       // the device does not take the value, or not with the other settings
        CommonSetting, // mode, resolution, source and area are set from [scan]
    };
    std::string name;
    std::string value;
    Reason reason;
};

class StoredOptions {
public:
    // Sets what the device takes; the entries it does not take are returned, in file order.
    static std::vector<SkippedOption> apply(SaneDevice& device, const SettingsEntries& stored);
    // One option from its text; false when the device has no such option or does not take the value.
    static bool setFromText(SaneDevice& device, const std::string& name, const std::string& text);
};

} // namespace twscan
