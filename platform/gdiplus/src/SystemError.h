// Maps an errno value of a failed file operation to the status the API reports.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

namespace orl::gdiplus {

class SystemError {
public:
    static Gdiplus::Status toStatus(int error);
};

} // namespace orl::gdiplus
