// The values of a device's settable options at one moment, to put back when the operator cancels:
// many backends keep option values from one opening of the device to the next.
#pragma once

#include "SaneDevice.h"

#include <vector>

namespace twscan {

class OptionSnapshot {
public:
    explicit OptionSnapshot(const SaneDevice& device);
    // Sets every option whose value differs back, in the device's order; refusals are ignored.
    void restore(SaneDevice& device) const;

private:
    struct Value {
        SANE_Int index;
        std::vector<unsigned char> bytes;
    };
    static void restoreValue(SaneDevice& device, const Value& v);

    std::vector<Value> m_values;
};

} // namespace twscan
