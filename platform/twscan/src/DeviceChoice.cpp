/*
 * Picks the device by falling through from the configured name to the first listed device to the
 * virtual one; a configured name spares the search.
 */
#include "DeviceChoice.h"

#include "SaneRuntime.h"
#include "SettingsStore.h"

namespace twscan {

DeviceChoice chooseDevice(const ScanSettings& settings) {
    if (std::string name = SettingsStore::chosenDevice(settings); !name.empty())
        return {std::move(name), true};
    const auto devices = SaneRuntime::instance().listDevices();
    if (devices.empty())
        return {kVirtualDevice, false, true};
    return {devices.front().name, false};
}

} // namespace twscan
