// Opens the device that a dialog is about on a thread of its own: finding it may mean a search for
// devices, and opening it waits while another search holds SANE; neither may stall the user interface.
// The thread shares only this state with its owner and may outlive it (it then closes the device).
#pragma once

#include "DeviceChoice.h"
#include "SaneDevice.h"
#include "ScanSettings.h"

#include <memory>
#include <mutex>

namespace twscan {

class DeviceOpener {
public:
    explicit DeviceOpener(const ScanSettings& settings);

    bool done() const;
    // Once done: which device was meant, and the open device (nullptr when it could not be opened,
    // with SANE's status in `status`). The device can be taken once.
    DeviceChoice choice() const;
    std::unique_ptr<SaneDevice> takeDevice(SANE_Status& status);

private:
    struct State {
        std::mutex mutex;
        bool done = false;
        DeviceChoice choice;
        std::unique_ptr<SaneDevice> device;
        SANE_Status status = SANE_STATUS_GOOD;
    };
    std::shared_ptr<State> m_state;
};

} // namespace twscan
