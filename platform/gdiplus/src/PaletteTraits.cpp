/*
 * Tests palettes by comparing the bytes of each ARGB entry. The grey tests ignore alpha, and an
 * empty palette counts as all grey and without alpha.
 */
#include "PaletteTraits.h"

#include <algorithm>

namespace orl::gdiplus {

bool PaletteTraits::isGrey(Gdiplus::ARGB c) {
    return ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
}

bool PaletteTraits::allGrey(const std::vector<Gdiplus::ARGB>& palette) {
    return std::all_of(palette.begin(), palette.end(), isGrey);
}

bool PaletteTraits::isGreyRamp(const std::vector<Gdiplus::ARGB>& palette) {
    if (palette.size() != 256)
        return false;
    // Entry 5, for example, must be 0x050505 below its alpha byte.
    for (unsigned i = 0; i < 256; ++i)
        if ((palette[i] & 0xFFFFFF) != (i << 16 | i << 8 | i))
            return false;
    return true;
}

bool PaletteTraits::hasAlpha(const std::vector<Gdiplus::ARGB>& palette) {
    return std::any_of(palette.begin(), palette.end(), [](Gdiplus::ARGB c) { return (c >> 24) != 0xFF; });
}

} // namespace orl::gdiplus
