// Lists SANE's devices, through a helper process of the library's, on a thread of its own, so that a
// dialog stays responsive while network backends probe: the devices attached to this machine first,
// then every device. The thread shares only this state with its owner and may outlive it.
#pragma once

#include "DeviceEntry.h"
#include "PageOutcome.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace twscan {

class DeviceDiscovery {
public:
    // Starts a search; another object starts another search.
    DeviceDiscovery();

    struct Progress {
        std::vector<DeviceEntry> devices; // found so far
        bool finished = false;
        // The helper died or hung (and was ended) before the search finished.
        std::optional<PageOutcome> fault;
    };
    Progress progress() const;

private:
    struct State {
        void publish(std::optional<std::vector<DeviceEntry>> devices, bool finished, PageOutcome fault);
        std::mutex mutex;
        Progress progress;
    };
    std::shared_ptr<State> m_state;
};

} // namespace twscan
