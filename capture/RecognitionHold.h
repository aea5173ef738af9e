// Keeps text recognition waiting while a scan runs: the pages coming from the scanner and the window
// get the processor first, and recognition goes on where it stopped once the scan has ended.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

class CRecognitionHold {
public:
    void Hold(bool held);
    // Returns at once when nothing holds recognition, else when it is let go or `stop` is requested.
    void WaitWhileHeld(std::stop_token stop);

private:
    std::mutex m_lock;
    std::condition_variable_any m_released;
    bool m_bHeld = false;
};
