// Converts rows of one stored pixel format into a lock or thumbnail format. Built once per
// conversion so that the palette is expanded to a full table only once.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <array>
#include <vector>

namespace orl::gdiplus {

class PixelConverter {
public:
    PixelConverter(Gdiplus::PixelFormat from, const std::vector<Gdiplus::ARGB>& palette);

    static bool storable(Gdiplus::PixelFormat format);
    static bool canConvert(Gdiplus::PixelFormat from, Gdiplus::PixelFormat to);

    // `width` pixels from pixel `x` of `source` into `target`, which starts at its first pixel.
    void convert(const BYTE* source, UINT x, UINT width, Gdiplus::PixelFormat to, BYTE* target) const;
    // Straight (not premultiplied) blue, green, red, alpha bytes.
    void toBgra(const BYTE* source, UINT x, UINT width, BYTE* bgra) const;

private:
    void copyIndices(const BYTE* source, UINT x, UINT width, Gdiplus::PixelFormat to, BYTE* target) const;

    Gdiplus::PixelFormat from_;
    // Indices past the end of a short palette read as opaque black.
    std::array<Gdiplus::ARGB, 256> lut_{};
};

} // namespace orl::gdiplus
