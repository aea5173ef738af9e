// The pages the strip shows, in their order: the model behind the strip. It follows the working
// folder through listings and takes the pages the station stores itself at once.
#pragma once

#include "PageEntry.h"

#include <chrono>
#include <set>
#include <vector>

class CPageList {
public:
    using Clock = std::chrono::steady_clock;

    const std::vector<CPageEntry>& Entries() const { return m_entries; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The row of a page number, -1 when the list does not hold it.
    int IndexOf(int number) const;
    std::vector<CString> Paths() const;

    void Reset(std::vector<CPageEntry> listing);
    // A page the station stored: it joins in its place (or takes the place of its number's file) and
    // stays until a listing taken after now misses it. Returns its row.
    int Add(CPageEntry page);
    // Brings the list in line with a listing begun at `takenAt`: new pages join in their place, pages
    // gone leave and changed files take their new version; a page whose number is `waiting` (its
    // file found but not listed yet) stays. TRUE when anything changed.
    BOOL Merge(const std::vector<CPageEntry>& listing, Clock::time_point takenAt, const std::set<int>& waiting = {});
    // Drops the pages of these paths (deleted by the station).
    void Remove(const std::set<CString>& paths);

private:
    // Where a page of this number belongs: before the first page of a higher number.
    std::vector<CPageEntry>::iterator PlaceOf(int number);

    std::vector<CPageEntry> m_entries;
};
