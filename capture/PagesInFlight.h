// Page numbers of this station whose page has been read, or is being read, but is not shown yet.
// Clearing the folder leaves their files alone, so that every page read arrives whole in the views.
#pragma once

#include <classlib/CString.h>

#include <mutex>
#include <set>
#include <tuple>

class CPagesInFlight {
public:
    // A page request under way: the library puts the page under `number` or, when that is taken,
    // under a higher one, so every number from `number` up is held until ReleaseFrom.
    void HoldFrom(const CString& folder, int number);
    void ReleaseFrom(const CString& folder, int number);
    // One page's own number, from the moment its file may exist until it is shown.
    void Hold(const CString& folder, int number);
    void Release(const CString& folder, int number);
    // The page of this path has been shown.
    void ReleasePage(const CString& path);
    void ReleaseAll();
    BOOL Held(const CString& folder, int number) const;

private:
    // Folder, number, and whether every number above it is held too.
    using Entry = std::tuple<CString, int, bool>;
    void Erase(const Entry& entry);

    mutable std::mutex m_lock;
    std::multiset<Entry> m_numbers;
};
