// The encoder parameters a caller passed, reduced to what our encoders understand. Categories an
// encoder has no use for are ignored, as GDI+ does.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <optional>

namespace orl::gdiplus {

struct EncoderOptions {
    std::optional<Gdiplus::EncoderValue> compression;
    std::optional<ULONG> quality;

    static Gdiplus::Status parse(const Gdiplus::EncoderParameters* parameters, EncoderOptions& out);
};

} // namespace orl::gdiplus
