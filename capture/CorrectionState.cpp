/*
 * Holds the strip's order, the deleted pages and the undo and redo journals, and converts them to
 * and from the record's text. Format writes a header, an order line, a deleted line and then one
 * line for each step. Parse refuses the whole text at the first thing it does not expect, so a
 * caller never gets half a state. All lists in a text share one budget of pages, which keeps a few
 * short ranges from growing into huge vectors. Record and Renumber change only memory; saving is
 * the caller's part.
 */
#include "CorrectionState.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

// Compared as a whole line, so a header with a different number is refused too.
constexpr std::string_view kHeader = "orl-corrections 1";

// "1-3,7,5": runs of consecutive numbers written as ranges.
std::string FormatList(const std::vector<int>& pages) {
    std::string text;
    for (std::size_t i = 0; i < pages.size();) {
        // `end` runs to one past the last consecutive number: {1, 2, 3, 7, 5} gives "1-3", then
        // "7", then "5". Only rising runs are joined, so {3, 2, 1} stays "3,2,1" and the order
        // survives.
        std::size_t end = i + 1;
        while (end < pages.size() && pages[end] == pages[end - 1] + 1)
            ++end;
        if (!text.empty())
            text += ',';
        text += std::to_string(pages[i]);
        if (end - i > 1)
            text += '-' + std::to_string(pages[end - 1]);
        i = end;
    }
    return text;
}

// The whole text must be one number from 1 to kLargestPage. "12a" leaves a rest and a number too
// large for int sets the error, so both fail.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size() ||
        value < 1 || value > CCorrectionState::kLargestPage)
        return std::nullopt;
    return value;
}

// Parses a list written by FormatList, counting its pages against `budget` before they are held.
std::optional<std::vector<int>> ParseList(std::string_view text, std::size_t& budget) {
    std::vector<int> pages;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Without this check "1,2," would pass as "1,2", because the loop ends on an empty rest. A
        // text that is empty from the start is a valid empty list.
        if (comma != std::string_view::npos && text.empty())
            return std::nullopt;
        const std::size_t dash = item.find('-');
        const auto first = ParseNumber(item.substr(0, dash));
        // A single number counts as a range of itself, 7 as 7 to 7.
        const auto last = dash == std::string_view::npos ? first : ParseNumber(item.substr(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        const std::size_t count = static_cast<std::size_t>(*last - *first) + 1;
        // "5-8" costs 4 of the budget, and the check comes before the loop that stores the
        // numbers.
        if (count > budget)
            return std::nullopt;
        budget -= count;
        for (int page = *first; page <= *last; ++page)
            pages.push_back(page);
    }
    return pages;
}

// Takes a copy, since sorting the caller's list would lose the order it stands for.
bool Distinct(std::vector<int> pages) {
    std::sort(pages.begin(), pages.end());
    return std::adjacent_find(pages.begin(), pages.end()) == pages.end();
}

std::string FormatStep(const CCorrectionState::Step& step) {
    using Kind = CCorrectionState::Step::Kind;
    switch (step.kind) {
    case Kind::Turn:
        return "turn;" + FormatList(step.pages) + ";" + std::to_string(step.quarterTurns);
    case Kind::Delete:
        // Deleting page 2 of pages 1 to 3 is written as "delete;2;1-3".
        return "delete;" + FormatList(step.pages) + ";" + FormatList(step.before);
    case Kind::Move:
        break;
    }
    return "move;" + FormatList(step.before) + ";" + FormatList(step.after);
}

// Gives at least one field, and empty ones count: "move;;" has three, as a move between empty
// orders needs.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t semicolon; (semicolon = text.find(';')) != std::string_view::npos;) {
        fields.push_back(text.substr(0, semicolon));
        text = text.substr(semicolon + 1);
    }
    fields.push_back(text);
    return fields;
}

std::optional<CCorrectionState::Step> ParseStep(std::string_view text, std::size_t& budget) {
    using Step = CCorrectionState::Step;
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.size() != 3)
        return std::nullopt;
    Step step;
    // For a turn or a delete this list holds the step's pages, for a move the order before it.
    std::optional<std::vector<int>> first = ParseList(fields[1], budget);
    if (!first || !Distinct(*first))
        return std::nullopt;
    if (fields[0] == "turn") {
        step.kind = Step::Kind::Turn;
        // Exactly one page and one digit from 1 to 3, so that undoing by 4 minus the turns also
        // stays within 1 to 3.
        if (first->size() != 1 || fields[2].size() != 1 || fields[2][0] < '1' || fields[2][0] > '3')
            return std::nullopt;
        step.pages = std::move(*first);
        step.quarterTurns = static_cast<unsigned>(fields[2][0] - '0');
        return step;
    }
    std::optional<std::vector<int>> second = ParseList(fields[2], budget);
    if (!second || !Distinct(*second))
        return std::nullopt;
    if (fields[0] == "delete") {
        step.kind = Step::Kind::Delete;
        if (first->empty())
            return std::nullopt;
        step.pages = std::move(*first);
        step.before = std::move(*second);
        return step;
    }
    if (fields[0] != "move")
        return std::nullopt;
    step.before = std::move(*first);
    step.after = std::move(*second);
    return step;
}

} // namespace

void CCorrectionState::Record(Step step) {
    // The steps to redo started from a state that the new step has just changed, so they no longer
    // apply.
    redo.clear();
    undo.push_back(std::move(step));
    // The oldest steps fall out first. Parse refuses a journal longer than the limit, so the
    // record must not be written with more.
    if (undo.size() > kJournalLimit)
        undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(undo.size() - kJournalLimit));
}

// `to` must not be in the lists yet, because a repeated number would make Parse refuse the saved
// record.
void CCorrectionState::Renumber(int from, int to) {
    const auto change = [&](std::vector<int>& pages) { std::replace(pages.begin(), pages.end(), from, to); };
    change(order);
    for (auto* journal : {&undo, &redo})
        for (Step& step : *journal) {
            change(step.pages);
            change(step.before);
            change(step.after);
        }
    if (deleted.erase(from))
        deleted.insert(to);
}

std::string CCorrectionState::Format() const {
    std::string text(kHeader);
    // Both lines are written even when their lists are empty, since Parse requires each of them.
    text += "\norder=" + FormatList(order) + "\ndeleted=" + FormatList({deleted.begin(), deleted.end()}) + "\n";
    for (const Step& step : undo)
        text += "undo=" + FormatStep(step) + "\n";
    for (const Step& step : redo)
        text += "redo=" + FormatStep(step) + "\n";
    return text;
}

std::optional<CCorrectionState> CCorrectionState::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
        return std::nullopt;
    CCorrectionState state;
    std::size_t budget = kPageLimit;
    bool haveOrder = false, haveDeleted = false;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        // A second order line fails this test, matches no later branch and is refused; the same
        // goes for a second deleted line.
        if (key == "order" && !haveOrder) {
            auto pages = ParseList(value, budget);
            if (!pages || !Distinct(*pages))
                return std::nullopt;
            state.order = std::move(*pages);
            haveOrder = true;
        } else if (key == "deleted" && !haveDeleted) {
            auto pages = ParseList(value, budget);
            if (!pages || !Distinct(*pages))
                return std::nullopt;
            state.deleted = {pages->begin(), pages->end()};
            haveDeleted = true;
        } else if (key == "undo" || key == "redo") {
            auto& journal = key == "undo" ? state.undo : state.redo;
            // When the journal is already full, a further line counts as a failed step and the
            // text is refused.
            auto step = journal.size() < kJournalLimit ? ParseStep(value, budget) : std::nullopt;
            if (!step)
                return std::nullopt;
            // Lines run from the oldest step to the newest, so the last one read is the next to
            // undo or redo.
            journal.push_back(std::move(*step));
        } else {
            return std::nullopt;
        }
    }
    if (!haveOrder || !haveDeleted)
        return std::nullopt;
    return state;
}
