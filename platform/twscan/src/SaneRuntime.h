// SANE for the whole process: initialised once, device listing and opening serialised.
#pragma once

#include "DeviceEntry.h"

#include <mutex>
#include <string>
#include <vector>

namespace twscan {

class SaneRuntime {
public:
    static SaneRuntime& instance();

    bool ready() const { return m_ready; }
    // Every device SANE finds, local and on the network (seconds, while network backends probe), or
    // only those attached to this machine.
    std::vector<DeviceEntry> listDevices(bool localOnly = false);
    // Backends do not promise that listing, opening and closing may overlap.
    std::mutex& catalogMutex() { return m_catalogMutex; }

private:
    SaneRuntime();

    bool m_ready = false;
    std::mutex m_catalogMutex;
};

} // namespace twscan
