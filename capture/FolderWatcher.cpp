/*
 * Looks at one folder periodically on a background thread and publishes page listings to other
 * threads. Watch sets the folder and raises a generation number; Run copies both into its private
 * State, and ListAgain filters what it finds through Settled before storing it in m_listing, from
 * where TakeListing moves it out. The folder, known pages, generation and listing are shared under
 * m_lock, while State belongs to the thread and needs no lock.
 */
#include "FolderWatcher.h"

#include "PageFolder.h"

#include <map>
#include <optional>
#include <utility>

namespace {

// A folder written within this time may change again unseen under a coarse time stamp.
constexpr std::chrono::seconds kRecent{2};

bool SameListing(const std::vector<CPageEntry>& a, const std::vector<CPageEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CPageEntry& x, const CPageEntry& y) { return x.SameFile(y); });
}

} // namespace

struct CFolderWatcher::State {
    // Differs from the initial m_generation of 0, so the first pass of Run takes over the shared
    // values at once.
    std::uint64_t generation = ~std::uint64_t{0};
    CString folder;
    std::optional<CFileVersion> folderVersion;
    // The last listing as found, and what was offered.
    std::vector<CPageEntry> found;
    std::vector<CPageEntry> offered;
    bool unsettled = false;
};

CFolderWatcher::CFolderWatcher(std::function<void()> listed)
    : m_listed(std::move(listed)), m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

// The jthread joins in its own destructor. It is declared last and so destroyed first, while the
// lock, the callback and the listing it uses still exist.
CFolderWatcher::~CFolderWatcher() {
    m_thread.request_stop();
    m_wake.notify_all();
}

void CFolderWatcher::Watch(const CString& folder, std::vector<CPageEntry> known) {
    {
        std::lock_guard lock(m_lock);
        m_folder = folder;
        m_known = std::move(known);
        ++m_generation;
        // A listing of the former folder must not be taken as one of the new.
        m_listing.reset();
    }
    m_wake.notify_all();
}

std::optional<CFolderListing> CFolderWatcher::TakeListing() {
    std::lock_guard lock(m_lock);
    return std::exchange(m_listing, std::nullopt);
}

bool CFolderWatcher::FolderMayHaveChanged(State& state) const {
    const std::optional<CFileVersion> version = CPageFolder::FolderVersion(state.folder);
    if (!version)
        return false;
    const bool changed = version != state.folderVersion;
    state.folderVersion = version;
    const auto sinceChange = std::chrono::system_clock::now().time_since_epoch() -
                             std::chrono::nanoseconds(version->modifiedNs);
    // Writing on in an existing file leaves the folder's time stamp alone, so a held-back page
    // forces another look through `unsettled`.
    return changed || state.unsettled || sinceChange < kRecent;
}

// A page is offered once two listings found the same file; a page that changes keeps its offered
// version until its new one holds still.
std::vector<CPageEntry> CFolderWatcher::Settled(const std::vector<CPageEntry>& found,
                                                const std::vector<CPageEntry>& before,
                                                const std::vector<CPageEntry>& offered, std::set<int>& waiting) {
    std::map<CString, CFileVersion> versions;
    for (const CPageEntry& page : before)
        versions.emplace(page.path, page.version);
    std::map<int, const CPageEntry*> shown;
    for (const CPageEntry& page : offered)
        shown.emplace(page.number, &page);
    std::vector<CPageEntry> settled;
    waiting.clear();
    for (const CPageEntry& page : found) {
        const auto seen = versions.find(page.path);
        // A page copied in is found as version A, then B, then B again: the first two listings
        // hold it back and the third offers it.
        if (seen != versions.end() && seen->second == page.version) {
            settled.push_back(page);
            continue;
        }
        waiting.insert(page.number);
        if (const auto old = shown.find(page.number); old != shown.end())
            settled.push_back(*old->second);
    }
    return settled;
}

void CFolderWatcher::ListAgain(State& state) {
    const auto takenAt = std::chrono::steady_clock::now();
    std::vector<CPageEntry> found = CPageFolder::List(state.folder);
    std::set<int> waiting;
    std::vector<CPageEntry> settled = Settled(found, state.found, state.offered, waiting);
    state.unsettled = !waiting.empty();
    state.found = std::move(found);
    if (SameListing(settled, state.offered))
        return;
    state.offered = settled;
    {
        std::lock_guard lock(m_lock);
        // Watch may have changed the folder while it was being listed without the lock; such a
        // result is dropped.
        if (state.generation != m_generation)
            return;
        m_listing = CFolderListing{state.folder, std::move(settled), std::move(waiting), takenAt};
    }
    // Called with the lock released, since the callback may call TakeListing, which takes the same
    // non-recursive mutex.
    if (m_listed)
        m_listed();
}

void CFolderWatcher::Run(const std::stop_token& stop) {
    State state;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, stop, kPeriod, [&] { return state.generation != m_generation; });
            if (stop.stop_requested())
                return;
            if (state.generation != m_generation) {
                state = State{m_generation, m_folder, std::nullopt, m_known, m_known, false};
                // The caller has just listed the folder itself: the first look waits a period,
                // leaving the start to draw its window.
                continue;
            }
        }
        if (!state.folder.IsEmpty() && FolderMayHaveChanged(state))
            ListAgain(state);
    }
}
