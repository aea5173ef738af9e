// An option's value as text, the way scanimage writes it: numbers in the option's unit, list entries
// by their text, booleans yes/no, arrays as numbers separated by commas.
#pragma once

#include "OptionReader.h"

#include <optional>
#include <string>

namespace twscan {

// Nothing for options without a readable value (groups, buttons, inactive or write-only options).
std::optional<std::string> optionText(const OptionReader& device, const SaneOption& option);

} // namespace twscan
