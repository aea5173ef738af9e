// Questions the codecs ask about a palette: is it grey, is it the plain grey ramp, has it alpha.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <vector>

namespace orl::gdiplus {

class PaletteTraits {
public:
    static bool isGrey(Gdiplus::ARGB colour);
    static bool allGrey(const std::vector<Gdiplus::ARGB>& palette);
    // Entry i is grey level i for all 256 entries.
    static bool isGreyRamp(const std::vector<Gdiplus::ARGB>& palette);
    static bool hasAlpha(const std::vector<Gdiplus::ARGB>& palette);
    static BYTE level(Gdiplus::ARGB colour) { return static_cast<BYTE>(colour); }
};

} // namespace orl::gdiplus
