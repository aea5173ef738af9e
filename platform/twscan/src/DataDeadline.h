// The one deadline of a request to the helper: it moves only when the helper shows new data (the
// page's byte count in a progress message grows, or the page starts), never for a message as such,
// so that neither a stream of messages nor a driver that sends nothing new keeps a request alive.
#pragma once

#include "HelperMessage.h"

#include <chrono>
#include <cstdint>

namespace twscan {

class DataDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit DataDeadline(std::chrono::milliseconds stallLimit)
        : m_stallLimit(stallLimit), m_lastNewData(Clock::now()) {}

    // A progress or started message on its way to the reply; false when it is broken (a progress
    // message without its byte count, or with one that went back).
    bool heard(HelperMessage& message);
    // No new data for the stall limit.
    bool passed() const { return Clock::now() - m_lastNewData > m_stallLimit; }

private:
    const std::chrono::milliseconds m_stallLimit;
    Clock::time_point m_lastNewData;
    std::int64_t m_bytes = 0;
    bool m_started = false;
};

} // namespace twscan
