// One option of a SANE device as its descriptor tells it: what kind of value it holds and which
// values it takes. Reading the descriptor needs no SANE library, so both sides of the helper use it.
#pragma once

#include <sane/sane.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace twscan {

// A numeric option's word as a number and back: fixed point for SANE_TYPE_FIXED, else an integer;
// a number beyond what a word holds becomes the nearest word, NaN 0.
double wordToNumber(SANE_Value_Type type, SANE_Word w);
SANE_Word numberToWord(SANE_Value_Type type, double value);

struct SaneOption {
    SANE_Int index;
    const SANE_Option_Descriptor* descriptor;

    bool active() const { return SANE_OPTION_IS_ACTIVE(descriptor->cap); }
    bool settable() const { return active() && SANE_OPTION_IS_SETTABLE(descriptor->cap); }
    // Single-word numeric option (integer or fixed point).
    bool numeric() const;
    std::vector<std::string> stringChoices() const;
    std::vector<double> numberChoices() const;
    // Lowest and highest value of a range-constrained numeric option.
    std::optional<std::pair<double, double>> numberRange() const;
};

} // namespace twscan
