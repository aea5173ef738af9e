#include "DeviceDiscovery.h"

#include <thread>

namespace twscan {

void DeviceDiscovery::State::publish(std::vector<DeviceEntry> devices, bool finished) {
    std::lock_guard lock(mutex);
    progress.devices = std::move(devices);
    progress.finished = finished;
}

DeviceDiscovery::DeviceDiscovery() : m_state(std::make_shared<State>()) {
    // Detached: a closed dialog must not wait for a slow network probe.
    std::thread([state = m_state] {
        SaneRuntime& sane = SaneRuntime::instance();
        state->publish(sane.listDevices(true), false);
        state->publish(sane.listDevices(false), true);
    }).detach();
}

DeviceDiscovery::Progress DeviceDiscovery::progress() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->progress;
}

} // namespace twscan
