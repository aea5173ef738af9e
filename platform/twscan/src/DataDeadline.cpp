#include "DataDeadline.h"

namespace twscan {

bool DataDeadline::heard(HelperMessage& message) {
    if (message.is(HelperReply::Started)) {
        // A page starts once: a second start moves nothing.
        if (!m_started)
            m_lastNewData = Clock::now();
        m_started = true;
        return true;
    }
    std::int64_t bytes = 0;
    if (!message.is(HelperReply::Progress) || !message.takeInt(bytes) || bytes < m_bytes)
        return false;
    if (bytes > m_bytes)
        m_lastNewData = Clock::now();
    m_bytes = bytes;
    return true;
}

} // namespace twscan
