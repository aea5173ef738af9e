/*
 * Pairs a successful GDI+ startup with one shutdown by its token; a failed startup gets none.
 */
#include "CGdiPlusScope.h"

CGdiPlusScope::CGdiPlusScope() {
    const Gdiplus::GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

CGdiPlusScope::~CGdiPlusScope() {
    if (m_started)
        Gdiplus::GdiplusShutdown(m_token);
}
