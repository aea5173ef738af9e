/*
 * Keeps the strip's pages sorted by number, with one entry a number, and reconciles them with
 * listings of the working folder. Add puts in a page the station has stored, and Merge walks the
 * held entries and a listing side by side. Each entry's `known` time settles their conflicts: a
 * listing begun before that time cannot remove the page.
 */
#include "PageList.h"

#include <algorithm>
#include <iterator>

int CPageList::IndexOf(int number) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [number](const CPageEntry& page) { return page.number == number; });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

std::vector<CString> CPageList::Paths() const {
    std::vector<CString> paths;
    paths.reserve(m_entries.size());
    for (const CPageEntry& page : m_entries)
        paths.push_back(page.path);
    return paths;
}

// The listing is taken as it stands, so it must already be in page order: PlaceOf and Merge rely
// on that.
void CPageList::Reset(std::vector<CPageEntry> listing) {
    m_entries = std::move(listing);
}

// Stops at a page of the same number too, so that Add can tell a replacement from an insertion;
// gives the end when every number is lower.
std::vector<CPageEntry>::iterator CPageList::PlaceOf(int number) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [number](const CPageEntry& page) { return page.number >= number; });
}

// With pages 1, 3 and 5 held, adding 3 replaces row 1, while adding 4 inserts at row 2 and moves 5
// to row 3.
int CPageList::Add(CPageEntry page) {
    page.known = Clock::now();
    auto place = PlaceOf(page.number);
    if (place != m_entries.end() && place->number == page.number)
        *place = std::move(page);
    else
        place = m_entries.insert(place, std::move(page));
    return static_cast<int>(place - m_entries.begin());
}

BOOL CPageList::Merge(const std::vector<CPageEntry>& listing, Clock::time_point takenAt,
                      const std::set<int>& waiting) {
    std::vector<CPageEntry> merged;
    merged.reserve(std::max(listing.size(), m_entries.size()));
    auto listed = listing.begin();
    bool changed = false;
    // Both in page order: one pass, like the merge of two sorted runs.
    for (auto held = m_entries.begin(); held != m_entries.end() || listed != listing.end();) {
        if (held == m_entries.end() || (listed != listing.end() && listed->number < held->number)) {
            merged.push_back(*listed++);
            merged.back().known = Clock::now();
            changed = true;
        } else if (listed == listing.end() || held->number < listed->number) {
            // Missed by a listing that began before the station learnt of it, or still held back by
            // the listing: it stays.
            if (held->known > takenAt || waiting.contains(held->number))
                merged.push_back(*held);
            else
                changed = true;
            ++held;
        } else {
            changed = changed || !held->SameFile(*listed);
            // On the same number, a page learnt of after the listing began keeps its own file if
            // the paths differ, as the listing may still name the earlier one.
            merged.push_back(held->known > takenAt && held->path != listed->path ? *held : *listed);
            // The listed entry must not bring its own time: the held one still protects the page
            // from older listings.
            merged.back().known = held->known;
            ++held;
            ++listed;
        }
    }
    m_entries = std::move(merged);
    return changed ? TRUE : FALSE;
}

void CPageList::Remove(const std::set<CString>& paths) {
    std::erase_if(m_entries, [&paths](const CPageEntry& page) { return paths.contains(page.path); });
}
