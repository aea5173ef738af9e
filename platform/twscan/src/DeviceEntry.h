// One device as SANE lists it.
#pragma once

#include <string>

namespace twscan {

struct DeviceEntry {
    std::string name;
    std::string vendor;
    std::string model;
    std::string type;
};

} // namespace twscan
