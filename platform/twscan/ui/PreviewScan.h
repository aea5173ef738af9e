// One low-resolution pass over the whole bed for the settings dialog's preview.
#pragma once

#include "SaneDevice.h"

#include <QImage>

#include <atomic>

namespace twscan {

// Scans one page with the device's current settings into an image; a null image when the device
// fails or sends data the preview cannot show. Runs on any thread; setting `cancelRequested` and
// `device.cancelFromAnyThread()` from another thread end it early.
QImage scanPreview(SaneDevice& device, const std::atomic<bool>& cancelRequested);

} // namespace twscan
