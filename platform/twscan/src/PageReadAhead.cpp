/*
 * Runs one page scan on its own thread and passes back two results: early, through a promise,
 * whether the page started, and after the join its outcome and writer.
 */
#include "PageReadAhead.h"

namespace twscan {

PageReadAhead::PageReadAhead(SaneDevice& device, const std::atomic<bool>& cancelRequested,
                             const PageFormat& format, std::unique_ptr<TiffPageWriter> writer)
    : m_device(device), m_cancelRequested(cancelRequested), m_format(format), m_writer(std::move(writer)),
      m_startedResult(m_started.get_future().share()), m_thread([this] { read(); }) {}

PageReadAhead::~PageReadAhead() {
    if (m_thread.joinable())
        m_thread.join();
}

void PageReadAhead::read() {
    PageScanner scanner(m_device, m_cancelRequested);
    const PageOutcome started = scanner.start();
    // Set before the scan, so pageStarted() returns while rows are still being read.
    m_started.set_value(started == PageOutcome::Written);
    m_outcome = started == PageOutcome::Written ? scanner.scan(*m_writer, m_format, true) : started;
}

bool PageReadAhead::pageStarted() {
    return m_startedResult.get();
}

PageReadAhead::Page PageReadAhead::finish() {
    if (m_thread.joinable())
        m_thread.join();
    // The join above makes both fields safe to read here. The writer is moved out, so a second
    // call would return a null one.
    return {m_outcome, std::move(m_writer)};
}

} // namespace twscan
