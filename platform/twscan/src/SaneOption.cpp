#include "SaneOption.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twscan {

double wordToNumber(SANE_Value_Type type, SANE_Word w) {
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

SANE_Word numberToWord(SANE_Value_Type type, double value) {
    // A word holds no more: a range that reaches the end of it (32767.99 in fixed point) is met at
    // its end rather than overflowing to its other end.
    // As SANE_FIX does for fixed point (towards zero); integers to the nearest.
    const double scaled =
        type == SANE_TYPE_FIXED ? std::trunc(value * (1 << SANE_FIXED_SCALE_SHIFT)) : std::round(value);
    if (std::isnan(scaled))
        return 0;
    return static_cast<SANE_Word>(std::clamp<double>(scaled, std::numeric_limits<SANE_Word>::min(),
                                                     std::numeric_limits<SANE_Word>::max()));
}

bool SaneOption::numeric() const {
    const auto t = descriptor->type;
    return (t == SANE_TYPE_INT || t == SANE_TYPE_FIXED) && descriptor->size == sizeof(SANE_Word);
}

std::vector<std::string> SaneOption::stringChoices() const {
    std::vector<std::string> choices;
    if (descriptor->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = descriptor->constraint.string_list; s && *s; ++s)
            choices.emplace_back(*s);
    return choices;
}

std::vector<double> SaneOption::numberChoices() const {
    std::vector<double> choices;
    if (numeric() && descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = descriptor->constraint.word_list;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            choices.push_back(wordToNumber(descriptor->type, list[i]));
    }
    return choices;
}

std::optional<std::pair<double, double>> SaneOption::numberRange() const {
    if (!numeric() || descriptor->constraint_type != SANE_CONSTRAINT_RANGE)
        return std::nullopt;
    const SANE_Range* r = descriptor->constraint.range;
    return std::pair{wordToNumber(descriptor->type, r->min), wordToNumber(descriptor->type, r->max)};
}

} // namespace twscan
