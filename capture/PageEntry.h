// One page file of a working folder as a listing found it: its number, its path and the version of
// the file (a file changed, or replaced under its name, differs in one of the version's fields).
#pragma once

#include <classlib/CString.h>

#include <chrono>
#include <compare>
#include <cstdint>

struct CFileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const CFileVersion&) const = default;
};

struct CPageEntry {
    int number = 0;
    CString path;
    CFileVersion version;
    // When the station learnt of the page: a listing taken before then cannot know it.
    std::chrono::steady_clock::time_point known{};

    // The same file in the same version: a thumbnail made of one fits the other.
    bool SameFile(const CPageEntry& other) const { return path == other.path && version == other.version; }
};
