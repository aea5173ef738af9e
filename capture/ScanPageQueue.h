// Pages the scanner has delivered and the worker has yet to store and show, in scan order. At most
// kWaitingPages wait: the reader asks for room before it reads the next page, so a disk or a window
// slower than the scanner holds the scanner back rather than piling pages up.
#pragma once

#include <classlib/CString.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

class CScanPageQueue {
public:
    static constexpr size_t kWaitingPages = 3;

    struct Page {
        CString folder;
        CString fileName;
    };

    // Blocks until fewer than kWaitingPages pages wait.
    void WaitForRoom();
    void Push(Page page);
    // The next page in scan order; nothing once the queue is closed and empty.
    std::optional<Page> Pop();
    // No page follows; Pop hands out the pages still waiting, then nothing.
    void Close();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Page> m_pages;
    bool m_bClosed = false;
};
