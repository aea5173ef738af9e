#include "ScanTime.h"

namespace {

// The single-precision number nearest to 1/60, applied in double precision so that a time a
// little below a whole minute keeps the lower minute.
constexpr float kPerMinute = 0.016666668f;

} // namespace

float ScanSeconds(float t0, float t1, float saveTimeMs) {
    return static_cast<float>((t1 - t0 - saveTimeMs) * 0.001);
}

CString FormatScanTime(float seconds) {
    CString text;
    if (seconds > 60.0f) {
        const int minutes = static_cast<int>(static_cast<double>(seconds) * kPerMinute);
        text.Format(u"%d分%3.2f秒", minutes, seconds - 60.0f * minutes);
    } else {
        text.Format(u"%3.2f秒", seconds);
    }
    return text;
}
