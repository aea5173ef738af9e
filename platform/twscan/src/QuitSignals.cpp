/*
 * Saves the SIGTERM and SIGINT handling on construction and reinstates it when restore is called.
 */
#include "QuitSignals.h"

namespace twscan {

QuitSignals::QuitSignals() {
    sigaction(SIGTERM, nullptr, &m_term);
    sigaction(SIGINT, nullptr, &m_interrupt);
}

void QuitSignals::restore() const {
    sigaction(SIGTERM, &m_term, nullptr);
    sigaction(SIGINT, &m_interrupt, nullptr);
}

} // namespace twscan
