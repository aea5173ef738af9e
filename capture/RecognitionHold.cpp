/*
 * One flag under a mutex gates recognition; letting go wakes the waiters, which check it again.
 */
#include "RecognitionHold.h"

void CRecognitionHold::Hold(bool held) {
    const std::lock_guard lock(m_lock);
    m_bHeld = held;
    if (!held)
        m_released.notify_all();
}

void CRecognitionHold::WaitWhileHeld(std::stop_token stop) {
    std::unique_lock lock(m_lock);
    m_released.wait(lock, stop, [this] { return !m_bHeld; });
}
