// The imaging API started for as long as an object of this class lives (a document written, a page
// looked at), and shut down on every way out.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

namespace orl {

class ImagingApiSession {
public:
    ImagingApiSession() {
        const Gdiplus::GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
        m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~ImagingApiSession() {
        if (m_started)
            Gdiplus::GdiplusShutdown(m_token);
    }
    ImagingApiSession(const ImagingApiSession&) = delete;
    ImagingApiSession& operator=(const ImagingApiSession&) = delete;

    bool Started() const { return m_started; }

private:
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

} // namespace orl
