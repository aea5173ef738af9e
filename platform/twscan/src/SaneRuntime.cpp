/*
 * Initialises SANE on the first use of instance() and lists devices under the mutex that opening
 * and closing a device also take.
 */
#include "SaneRuntime.h"

#include <sane/sane.h>

namespace twscan {

SaneRuntime& SaneRuntime::instance() {
    // Never torn down: a device discovery may still be running when the process ends.
    static SaneRuntime* runtime = new SaneRuntime;
    return *runtime;
}

SaneRuntime::SaneRuntime() {
    SANE_Int version = 0;
    // A failure is kept for the life of the process; listDevices then returns an empty list.
    m_ready = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

std::vector<DeviceEntry> SaneRuntime::listDevices(bool localOnly) {
    std::vector<DeviceEntry> entries;
    if (!m_ready)
        return entries;
    std::lock_guard lock(m_catalogMutex);
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, localOnly ? SANE_TRUE : SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return entries;
    // The array belongs to SANE and lasts only until the next listing, so the strings are copied
    // under the lock.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    for (const SANE_Device** d = devices; *d; ++d)
        entries.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    return entries;
}

} // namespace twscan
