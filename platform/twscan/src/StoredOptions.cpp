/*
 * Sets stored option texts on a SANE device. setFromText handles one option: it looks the option
 * up, parses the text by the option's type, checks it against the constraint and only then calls
 * the device. apply works on a whole section: it sorts out entries that cannot be tried, runs the
 * others through setFromText in the device's order, tries failures once more and reports what is
 * left with a reason.
 */
#include "StoredOptions.h"

#include "DeviceOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace twscan {

namespace {

bool sameText(std::string_view a, const char* b) {
    // A string_view need not end in a zero, so the lengths are compared first and the comparison
    // is bounded by them.
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

std::optional<bool> parseBool(const std::string& text) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (sameText(text, yes))
            return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (sameText(text, no))
            return false;
    // Any other word gives nothing rather than false, so a typing error does not switch an option
    // off.
    return std::nullopt;
}

// scanimage's names of the units.
const char* unitText(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return "pel";
    case SANE_UNIT_BIT:
        return "bit";
    case SANE_UNIT_MM:
        return "mm";
    case SANE_UNIT_DPI:
        return "dpi";
    case SANE_UNIT_PERCENT:
        return "%";
    case SANE_UNIT_MICROSECOND:
        return "us";
    case SANE_UNIT_NONE:
        break;
    }
    return "";
}

// "300", "12.5mm", "10 %": a number, optionally followed by the option's own unit.
std::optional<double> parseNumber(const std::string& text, SANE_Unit unit) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // When strtod finds no number it leaves end at the start. It also accepts "inf" and "nan",
    // which the second test refuses.
    if (end == text.c_str() || !std::isfinite(value))
        return std::nullopt;
    std::string_view rest(end);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Units are compared, not converted: "10 %" fits an option in percent, while "300 mm" is
    // refused for one in dpi. For an option without a unit, any text after the number is refused.
    if (!rest.empty() && !sameText(rest, unitText(unit)))
        return std::nullopt;
    return value;
}

// A fixed-point word holds 1/65536: a value given in decimals matches a list entry within that.
constexpr double kFixedStep = 1.0 / 65536;

bool withinConstraint(const SaneOption& option, double value) {
    // The tolerance covers decimals a fixed-point word cannot hold: 0.1 against 6553/65536 is off
    // by about 0.000009, less than one step of about 0.000015. An empty list means no constraint.
    if (const auto range = option.numberRange())
        return value >= range->first - kFixedStep && value <= range->second + kFixedStep;
    const auto list = option.numberChoices();
    return list.empty() || std::any_of(list.begin(), list.end(), [value](double entry) {
               return std::fabs(entry - value) <= kFixedStep;
           });
}

// The list's own spelling of an entry given in any case; the text itself for a free string.
std::optional<std::string> listEntry(const SaneOption& option, const std::string& text) {
    const auto choices = option.stringChoices();
    if (option.descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return text;
    for (const std::string& choice : choices)
        if (sameText(text, choice.c_str()))
            return choice;
    return std::nullopt;
}

} // namespace

bool StoredOptions::setFromText(SaneDevice& device, const std::string& name, const std::string& text) {
    // Looked up at every call, since in SANE setting one option can change whether another is
    // active and what it accepts. The second try in apply builds on this.
    const auto option = device.option(name);
    if (!option || !option->settable())
        return false;
    switch (option->descriptor->type) {
    case SANE_TYPE_BOOL: {
        const auto value = parseBool(text);
        // The first operand asks whether the text was understood, not whether it means yes; "no"
        // goes on to setBool as false.
        return value && device.setBool(name, *value);
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        const auto value = option->numeric() ? parseNumber(text, option->descriptor->unit) : std::nullopt;
        // The constraint is checked before the call because a SANE backend may round a value to
        // one it supports instead of refusing it.
        return value && withinConstraint(*option, *value) && device.setNumber(name, *value);
    }
    case SANE_TYPE_STRING: {
        const auto value = listEntry(*option, text);
        return value && device.setText(name, *value);
    }
    default: // buttons and groups hold no value
        return false;
    }
}

std::vector<SkippedOption> StoredOptions::apply(SaneDevice& device, const SettingsEntries& stored) {
    std::vector<std::pair<std::size_t, SkippedOption::Reason>> skipped; // by position in the file
    std::vector<std::pair<SANE_Int, std::size_t>> toSet;                // device's index, position
    const auto options = device.options();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const std::string& name = stored[i].first;
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&name](const SaneOption& o) { return name == o.descriptor->name; });
        // Tested before the lookup result, so a common setting is reported as such even when the
        // device lacks it.
        if (DeviceOptions::commonOptionNames().count(name))
            skipped.emplace_back(i, SkippedOption::Reason::CommonSetting);
        else if (option == options.end())
            skipped.emplace_back(i, SkippedOption::Reason::NoSuchOption);
        else
            toSet.emplace_back(option->index, i);
    }
    // Sorts by the device's index, then by position: pairs (9, 0) and (4, 1) become (4, 1), (9,
    // 0), so the file's second entry is set first. Equal names keep their file order and the later
    // one prevails.
    std::sort(toSet.begin(), toSet.end());
    // An option can depend on one that comes after it in the device's order: those get a second try.
    std::vector<std::size_t> again;
    for (const auto& [index, i] : toSet)
        if (!setFromText(device, stored[i].first, stored[i].second))
            again.push_back(i);
    // The first failure is not reported; only a second one counts as refused.
    for (std::size_t i : again)
        if (!setFromText(device, stored[i].first, stored[i].second))
            skipped.emplace_back(i, SkippedOption::Reason::Refused);
    // Restores file order. Each position occurs at most once, so the reason does not affect the
    // sorting.
    std::sort(skipped.begin(), skipped.end());
    std::vector<SkippedOption> result;
    for (const auto& [i, reason] : skipped)
        result.push_back({stored[i].first, stored[i].second, reason});
    return result;
}

} // namespace twscan
