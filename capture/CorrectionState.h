// What the corrections record of a working folder holds, and its text: the strip's order of pages,
// the deleted pages, and the journal of corrections that can be undone and redone. Pages are named by
// number only, never by a path, and the text is read as untrusted: anything but what a record holds
// makes it unreadable as a whole.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CCorrectionState {
public:
    struct Step {
        enum class Kind { Turn, Delete, Move };
        Kind kind = Kind::Move;
        // Turn: the page; Delete: the pages deleted.
        std::vector<int> pages;
        // Turn: clockwise quarter turns (1..3).
        unsigned quarterTurns = 0;
        // Delete, Move: the order before the step; Move: and after it.
        std::vector<int> before;
        std::vector<int> after;
    };

    // Steps that can be undone; an older step is forgotten (its deleted pages stay until a clear).
    static constexpr std::size_t kJournalLimit = 100;
    // Far more than a batch holds; a record naming more pages in all is not one the station wrote.
    static constexpr std::size_t kPageLimit = 1 << 20;
    // Page numbers of nine digits at most, as page file names hold.
    static constexpr int kLargestPage = 999999999;

    std::vector<int> order;
    std::set<int> deleted;
    std::vector<Step> undo;
    std::vector<Step> redo;

    // A new step: redo is forgotten, and the oldest step once the journal is full.
    void Record(Step step);
    // Every mention of page `from` made one of page `to` (a page restored under a new number).
    void Renumber(int from, int to);

    std::string Format() const;
    static std::optional<CCorrectionState> Parse(const std::string& text);
};
