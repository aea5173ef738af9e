// One low-resolution pass over the whole bed for the settings dialog's preview, run in the helper:
// its rows go into a file the library passed along, as page rows (RowUnpacker) one after another.
#pragma once

#include "PreviewFrame.h"
#include "SaneDevice.h"

#include <atomic>
#include <functional>
#include <optional>

namespace twscan {

// Scans one page with the device's current settings into `file` from its start; nothing when the
// device fails, is cancelled (`cancelRequested` and SaneDevice::cancelFromAnyThread from another
// thread) or sends data the preview cannot show. onData: called with the count of bytes whenever the
// device sends data.
std::optional<PreviewFrame> scanPreview(SaneDevice& device, const std::atomic<bool>& cancelRequested, int file,
                                        const std::function<void(std::size_t)>& onData);

} // namespace twscan
