// A device's options as they can be read: the open SANE device in the helper, or what the helper
// last reported of it in the library. Descriptors may change whenever an option is set, so options
// are looked up afresh every time.
#pragma once

#include "SaneOption.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twscan {

class OptionReader {
public:
    virtual ~OptionReader() = default;

    // Every option with a name, in the device's order.
    virtual std::vector<SaneOption> options() const = 0;
    // The option's value into `data`, which holds the option's full size.
    virtual SANE_Status value(SANE_Int index, void* data) const = 0;

    std::optional<SaneOption> option(std::string_view name) const;
    std::optional<double> number(std::string_view name) const;
    std::optional<std::string> text(std::string_view name) const;
};

} // namespace twscan
