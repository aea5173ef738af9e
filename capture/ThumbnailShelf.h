// The thumbnails the strip holds, at most `capacity` of them: the least recently shown go first, so
// that memory stays bounded however many pages the folder holds.
#pragma once

#include "ThumbnailMaker.h"

#include <cstdint>
#include <map>

class CThumbnailShelf {
public:
    explicit CThumbnailShelf(std::size_t capacity) : m_capacity(capacity) {}

    // The thumbnail of this version of the page, or null (not made yet, or made of another version).
    const CThumbnail* Find(const CPageEntry& page);
    void Put(CThumbnail thumbnail);
    // As Find, without counting as a use.
    bool Holds(const CPageEntry& page) const;
    void Clear() { m_held.clear(); }
    std::size_t Size() const { return m_held.size(); }

private:
    struct Held {
        CThumbnail thumbnail;
        std::uint64_t used = 0;
    };

    std::size_t m_capacity;
    std::uint64_t m_clock = 0;
    // By page number.
    std::map<int, Held> m_held;
};
