// The process-wide start-up count: every successful start-up hands out its own token, and the
// library stays usable until the last token is handed back. Safe from several threads.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

namespace orl::gdiplus {

class StartupRegistry {
public:
    static Gdiplus::Status start(ULONG_PTR& token);
    static void shutdown(ULONG_PTR token);
    static bool active();
};

} // namespace orl::gdiplus
