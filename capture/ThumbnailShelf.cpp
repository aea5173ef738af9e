/*
 * Keeps one thumbnail per page number and uses a counter as its clock: Find and Put stamp the
 * entry with the next value, and the lowest stamp goes first.
 */
#include "ThumbnailShelf.h"

#include <algorithm>

const CThumbnail* CThumbnailShelf::Find(const CPageEntry& page) {
    const auto held = m_held.find(page.number);
    if (held == m_held.end() || !held->second.thumbnail.page.SameFile(page))
        return nullptr;
    held->second.used = ++m_clock;
    return &held->second.thumbnail;
}

bool CThumbnailShelf::Holds(const CPageEntry& page) const {
    const auto held = m_held.find(page.number);
    return held != m_held.end() && held->second.thumbnail.page.SameFile(page);
}

void CThumbnailShelf::Put(CThumbnail thumbnail) {
    const int number = thumbnail.page.number;
    m_held.insert_or_assign(number, Held{std::move(thumbnail), ++m_clock});
    // With capacity 2 and stamps 5, 9 and 10, the entry stamped 5 goes.
    while (m_held.size() > m_capacity) {
        const auto oldest = std::min_element(m_held.begin(), m_held.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        m_held.erase(oldest);
    }
}
