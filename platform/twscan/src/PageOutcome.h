// How one page attempt ended, in the terms the operator is told about.
#pragma once

#include <sane/sane.h>

namespace twscan {

enum class PageOutcome {
    Written,
    NoPaper, // an empty feeder: no fault
    Cancelled,
    Jammed,
    CoverOpen,
    DeviceLost, // an I/O error: the device failed or went away
    DeviceError,
    WriteFailed, // the page file could not be written
    Incomplete,  // the device ended the page early
    Unsupported, // the device sends a kind of data the library does not write
    DriverStopped, // the helper process that runs the driver died
    NotResponding, // the driver stopped answering and sending data, and was ended
};

// cancelRequested: an I/O error right after our own cancel is that cancel.
PageOutcome outcomeOf(SANE_Status status, bool cancelRequested);

// The operator's message for outcomes worth one, in English (context "twscan::Notice" of the
// library's translation); nullptr for the others.
const char* operatorMessage(PageOutcome outcome);

} // namespace twscan
