/*
 * Chooses and opens a device on a detached thread, then hands the result over through shared,
 * locked state. The owner polls done() before it reads choice() and takes the device.
 */
#include "DeviceOpener.h"

#include <thread>

namespace twscan {

DeviceOpener::DeviceOpener(const ScanSettings& settings) : m_state(std::make_shared<State>()) {
    std::thread([state = m_state, settings] {
        DeviceChoice choice = chooseDevice(settings);
        SANE_Status status = SANE_STATUS_GOOD;
        auto device = SaneDevice::open(choice.name, status);
        // Locked only after the slow work, so done() does not wait for the device to open.
        std::lock_guard lock(state->mutex);
        state->choice = std::move(choice);
        state->device = std::move(device);
        state->status = status;
        state->done = true;
    }).detach();
}

bool DeviceOpener::done() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->done;
}

DeviceChoice DeviceOpener::choice() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->choice;
}

std::unique_ptr<SaneDevice> DeviceOpener::takeDevice(SANE_Status& status) {
    std::lock_guard lock(m_state->mutex);
    status = m_state->status;
    // Moving leaves null behind: a second call returns nullptr with the same status.
    return std::move(m_state->device);
}

} // namespace twscan
