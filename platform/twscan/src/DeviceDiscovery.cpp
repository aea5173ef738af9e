#include "DeviceDiscovery.h"

#include <thread>

namespace twscan {

DeviceDiscovery::DeviceDiscovery() : m_state(std::make_shared<State>()) {
    // Detached: a closed dialog must not wait for a slow network probe.
    std::thread([state = m_state] {
        auto devices = SaneRuntime::instance().listDevices();
        std::lock_guard lock(state->mutex);
        state->devices = std::move(devices);
    }).detach();
}

std::optional<std::vector<DeviceEntry>> DeviceDiscovery::result() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->devices;
}

} // namespace twscan
