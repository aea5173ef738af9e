/*
 * Runs two searches in turn on a detached thread, local devices and then all, and publishes each
 * result under the mutex for progress() to copy. The shared state lives until both the thread and
 * its owner have let go.
 */
#include "DeviceDiscovery.h"

#include "RemoteScanner.h"

#include <thread>

namespace twscan {

void DeviceDiscovery::State::publish(std::optional<std::vector<DeviceEntry>> devices, bool finished,
                                     PageOutcome fault) {
    std::lock_guard lock(mutex);
    // A failed search keeps the devices published earlier, so the dialog can still offer them.
    if (!devices) {
        progress.finished = true;
        progress.fault = fault;
        return;
    }
    // Replaces the list instead of adding to it, since the second search covers the local devices
    // again.
    progress.devices = std::move(*devices);
    progress.finished = finished;
}

DeviceDiscovery::DeviceDiscovery() : m_state(std::make_shared<State>()) {
    // Detached: a closed dialog must not wait for a slow network probe.
    std::thread([state = m_state, stallLimit = RemoteScanner::configuredStallLimit()] {
        const std::atomic<bool> neverCancelled{false};
        RemoteScanner helper(stallLimit, neverCancelled);
        for (const bool localOnly : {true, false}) {
            auto devices = helper.listDevices(localOnly);
            state->publish(std::move(devices), !localOnly, helper.fault());
            if (helper.failed())
                return;
        }
    }).detach();
}

DeviceDiscovery::Progress DeviceDiscovery::progress() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->progress;
}

} // namespace twscan
