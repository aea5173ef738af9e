// The sRGB ICC profile of the documents' output intent, built into the library from Debian's
// icc-profiles-free.
#pragma once

#include <string_view>

namespace orl {

class SrgbProfile {
public:
    static std::string_view Bytes();
};

} // namespace orl
