// Follows the working folder on a thread of its own: lists it again whenever it may have changed
// (the folder changed, or changed within the last two seconds, or a page was still being written)
// and offers each new listing. A page is listed only once it was found unchanged by two listings
// in a row, so that a file still being copied in never shows as a page.
#pragma once

#include "PageEntry.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

struct CFolderListing {
    CString folder;
    std::vector<CPageEntry> pages;
    // Numbers of page files found but held back, still changing or seen once: not gone.
    std::set<int> waiting;
    // When the listing began: pages the station learnt of later are not in it.
    std::chrono::steady_clock::time_point takenAt;
};

class CFolderWatcher {
public:
    static constexpr std::chrono::milliseconds kPeriod{400};

    // `listed` is called on the watcher's thread whenever TakeListing has something.
    explicit CFolderWatcher(std::function<void()> listed);
    ~CFolderWatcher();
    CFolderWatcher(const CFolderWatcher&) = delete;
    CFolderWatcher& operator=(const CFolderWatcher&) = delete;

    // Follows this folder from now on; `known` is what the caller shows already.
    void Watch(const CString& folder, std::vector<CPageEntry> known);
    // The newest listing that differs from the one before, once.
    std::optional<CFolderListing> TakeListing();

    // What a listing offers: the pages `found` whose file the listing before found just so (`before`),
    // and for a page whose file changed since, its version `offered` before, if any. `waiting` gets
    // the numbers of the pages held back.
    static std::vector<CPageEntry> Settled(const std::vector<CPageEntry>& found,
                                           const std::vector<CPageEntry>& before,
                                           const std::vector<CPageEntry>& offered, std::set<int>& waiting);

private:
    struct State;
    void Run(const std::stop_token& stop);
    bool FolderMayHaveChanged(State& state) const;
    void ListAgain(State& state);

    std::function<void()> m_listed;
    std::mutex m_lock;
    std::condition_variable_any m_wake;
    CString m_folder;
    std::vector<CPageEntry> m_known;
    std::uint64_t m_generation = 0;
    std::optional<CFolderListing> m_listing;
    std::jthread m_thread;
};
