// Puts a device's options into a message for the library: every descriptor, the value of each
// readable one and the page size the device would scan now. OptionState reads it back.
#pragma once

#include "HelperMessage.h"
#include "SaneDevice.h"

namespace twscan {

void putOptionReport(HelperMessage& message, SaneDevice& device);

} // namespace twscan
