// The next page of a feeder, read on a thread of its own while the caller puts the previous page in
// place: the scanner keeps being read while a finished page is flushed to disk, as a production
// feeder that the host stops reading stalls or restarts its motor.
#pragma once

#include "PageOutcome.h"
#include "PageScanner.h"
#include "SaneDevice.h"
#include "TiffPageWriter.h"

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace twscan {

class PageReadAhead {
public:
    struct Page {
        PageOutcome outcome;
        std::unique_ptr<TiffPageWriter> writer;
    };

    // Starts the device's next page and reads it into `writer`. The device is the read-ahead's until
    // finish() has returned; only cancelling it (sane_cancel, `cancelRequested`) may come from others.
    PageReadAhead(SaneDevice& device, const std::atomic<bool>& cancelRequested, const PageFormat& format,
                  std::unique_ptr<TiffPageWriter> writer);
    // Waits for the thread: cancel first to end the page early.
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // Whether the device started a page, that is whether the feeder held one; waits for the start only.
    bool pageStarted();
    // The page once it is read, or why there is none.
    Page finish();

private:
    void read();

    SaneDevice& m_device;
    const std::atomic<bool>& m_cancelRequested;
    const PageFormat m_format;
    std::unique_ptr<TiffPageWriter> m_writer;
    std::promise<bool> m_started;
    std::shared_future<bool> m_startedResult;
    PageOutcome m_outcome = PageOutcome::Cancelled;
    std::thread m_thread;
};

} // namespace twscan
