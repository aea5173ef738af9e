// How the program handles SIGTERM and SIGINT, kept while a device reads: SANE backends that read in
// a thread of their own (the `test` backend among them) set SIGTERM back to its default there,
// which would make a session's SIGTERM kill the program mid-page instead of letting it quit.
#pragma once

#include <csignal>

namespace twscan {

class QuitSignals {
public:
    // Remembers the program's handling as it stands.
    QuitSignals();
    // Puts it back.
    void restore() const;

private:
    struct sigaction m_term = {};
    struct sigaction m_interrupt = {};
};

} // namespace twscan
