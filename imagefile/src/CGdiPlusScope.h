// Starts the imaging API for one operation and shuts it down on every way out.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

class CGdiPlusScope {
public:
    CGdiPlusScope();
    ~CGdiPlusScope();
    CGdiPlusScope(const CGdiPlusScope&) = delete;
    CGdiPlusScope& operator=(const CGdiPlusScope&) = delete;

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};
