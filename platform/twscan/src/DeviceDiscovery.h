// Lists SANE's devices on a thread of its own, so that a dialog stays responsive while network
// backends probe. The thread shares only this state with its owner and may outlive it.
#pragma once

#include "SaneRuntime.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace twscan {

class DeviceDiscovery {
public:
    DeviceDiscovery();
    // The devices once the search has ended; nothing while it runs.
    std::optional<std::vector<DeviceEntry>> result() const;

private:
    struct State {
        std::mutex mutex;
        std::optional<std::vector<DeviceEntry>> devices;
    };
    std::shared_ptr<State> m_state;
};

} // namespace twscan
