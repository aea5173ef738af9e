// Makes the strip's thumbnails on a thread of its own, the most wanted first: from the cache when it
// holds this version of the page, else from the page file (then kept in the cache). A page file that
// cannot be read gives a thumbnail that says why.
#pragma once

#include "PageEntry.h"
#include "ThumbnailCache.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct CThumbnail {
    CPageEntry page;
    // Null when the page file cannot be read; `problem` then says why.
    std::unique_ptr<CRasterPage> picture;
    CString problem;
};

class CThumbnailMaker {
public:
    // `made` is called on the maker's thread whenever TakeMade has something.
    CThumbnailMaker(CThumbnailCache cache, std::function<void()> made);
    // Stops after the thumbnail being made.
    ~CThumbnailMaker();
    CThumbnailMaker(const CThumbnailMaker&) = delete;
    CThumbnailMaker& operator=(const CThumbnailMaker&) = delete;

    // The pages to make, most wanted first; it replaces what was asked before and not yet begun.
    void Want(std::vector<CPageEntry> pages);
    std::vector<CThumbnail> TakeMade();

    // Made on the calling thread; the cache is neither asked nor filled.
    static CThumbnail Make(const CPageEntry& page);

private:
    void Run(const std::stop_token& stop);
    CThumbnail MakeOrLoad(const CPageEntry& page) const;

    CThumbnailCache m_cache;
    std::function<void()> m_made;
    std::mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<CPageEntry> m_wanted;
    // The page being made: asking for it again does not make it twice.
    std::optional<CPageEntry> m_making;
    std::vector<CThumbnail> m_done;
    std::jthread m_thread;
};
