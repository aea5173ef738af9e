// A bitmap of the class library (a GDI bitmap handle) copied into a bitmap of ours, through the
// Win32 calls the class library offers: GetObject for its size and depth, GetDIBits for its rows.
#pragma once

#include "Bitmap.h"

namespace orl::gdiplus {

class GdiBitmapImport {
public:
    // Monochrome bitmaps become 1bppIndexed (black, white); every other depth 32bppRGB.
    static Gdiplus::Status import(HBITMAP handle, std::unique_ptr<Bitmap>& out);
};

} // namespace orl::gdiplus
