/*
 * One lock and one condition serve both waits, for room and for a page, so each change wakes all
 * waiters.
 */
#include "ScanPageQueue.h"

// Push itself does not check for room: the limit holds only while a single thread pushes and calls
// this before each page.
void CScanPageQueue::WaitForRoom() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_pages.size() < kWaitingPages; });
}

void CScanPageQueue::Push(Page page) {
    {
        std::lock_guard lock(m_lock);
        m_pages.push_back(std::move(page));
    }
    m_changed.notify_all();
}

std::optional<CScanPageQueue::Page> CScanPageQueue::Pop() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_pages.empty() || m_bClosed; });
    if (m_pages.empty())
        return std::nullopt;
    Page page = std::move(m_pages.front());
    m_pages.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return page;
}

void CScanPageQueue::Close() {
    {
        std::lock_guard lock(m_lock);
        m_bClosed = true;
    }
    m_changed.notify_all();
}
