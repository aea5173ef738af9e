// SIGTERM and SIGINT (the session ending, an interrupt from a terminal) close the main window as the
// operator would, so that the program ends through its own close path and exit status.
#pragma once

namespace OrlQuitSignals {

// Once per process, with the Qt application in place; later calls do nothing.
void Install();

} // namespace OrlQuitSignals
