#include "DeviceChoice.h"

#include "SaneRuntime.h"
#include "SettingsStore.h"

namespace twscan {

DeviceChoice chooseDevice(const ScanSettings& settings) {
    if (std::string name = SettingsStore::chosenDevice(settings); !name.empty())
        return {std::move(name), true};
    const auto devices = SaneRuntime::instance().listDevices();
    return {devices.empty() ? kVirtualDevice : devices.front().name, false};
}

} // namespace twscan
