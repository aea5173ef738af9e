// libpng writing into memory, with every error turned into a false result (see PngDecoder).
#pragma once

#include "FileSource.h"

#include <png.h>

namespace orl::gdiplus {

class PngEncoder {
public:
    struct Settings {
        png_uint_32 width;
        png_uint_32 height;
        int bitDepth;
        int colorType;
        const png_color* palette;
        int paletteSize;
        const png_byte* alphas; // one per palette entry, or null
        png_uint_32 pixelsPerMetreX;
        png_uint_32 pixelsPerMetreY;
        bool blueFirst;
    };

    static bool encode(const Settings& settings, const BYTE* const* rows, Bytes& out);
};

} // namespace orl::gdiplus
