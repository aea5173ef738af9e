// Lists SANE's devices on a thread of its own, so that a dialog stays responsive while network
// backends probe: the devices attached to this machine first, then every device. The thread shares
// only this state with its owner and may outlive it.
#pragma once

#include "SaneRuntime.h"

#include <memory>
#include <mutex>
#include <vector>

namespace twscan {

class DeviceDiscovery {
public:
    // Starts a search; another object starts another search.
    DeviceDiscovery();

    struct Progress {
        std::vector<DeviceEntry> devices; // found so far
        bool finished = false;
    };
    Progress progress() const;

private:
    struct State {
        void publish(std::vector<DeviceEntry> devices, bool finished);
        std::mutex mutex;
        Progress progress;
    };
    std::shared_ptr<State> m_state;
};

} // namespace twscan
