// One open SANE device: its handle closed on destruction, its options reached by name. Only the
// helper process opens one.
#pragma once

#include "OptionReader.h"
#include "QuitSignals.h"

#include <sane/sane.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twscan {

class SaneDevice : public OptionReader {
public:
    static std::unique_ptr<SaneDevice> open(const std::string& name, SANE_Status& status);
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    const std::string& name() const { return m_name; }
    SANE_Handle handle() const { return m_handle; }

    std::vector<SaneOption> options() const override;
    bool setNumber(std::string_view name, double value);
    bool setText(std::string_view name, const std::string& value);
    bool setBool(std::string_view name, bool value);
    // Raw access by index, for front ends that show every option: `data` holds the option's full
    // size; `info` receives SANE's SANE_INFO_* flags of a set.
    SANE_Status value(SANE_Int index, void* data) const override;
    SANE_Status setValue(SANE_Int index, void* data, SANE_Int* info);
    SANE_Status press(SANE_Int index, SANE_Int* info);

    // Never at the same time as cancelFromAnyThread: backends such as SANE's test backend race on
    // the pipe that sane_start makes.
    SANE_Status start() {
        std::lock_guard lock(m_starting);
        return sane_start(m_handle);
    }
    SANE_Status parameters(SANE_Parameters& p) { return sane_get_parameters(m_handle, &p); }
    // Data read means that the backend's reader has started, and has changed SIGTERM if it does.
    SANE_Status read(SANE_Byte* data, SANE_Int capacity, SANE_Int& length) {
        const SANE_Status status = sane_read(m_handle, data, capacity, &length);
        m_quitSignals.restore();
        return status;
    }
    void cancel() { sane_cancel(m_handle); }
    // Cancels the page being read. While a page is being started it does nothing and does not wait:
    // the starting thread looks at its cancel request once the device has started.
    void cancelFromAnyThread() {
        std::unique_lock lock(m_starting, std::try_to_lock);
        if (lock)
            sane_cancel(m_handle);
    }

private:
    SaneDevice(std::string name, SANE_Handle handle) : m_name(std::move(name)), m_handle(handle) {}
    bool setWord(std::string_view name, SANE_Word value);

    std::string m_name;
    SANE_Handle m_handle;
    QuitSignals m_quitSignals;
    std::mutex m_starting;
};

} // namespace twscan
