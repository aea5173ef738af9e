// Thumbnails of exactly the requested size, area-averaged with exact pixel coverage, as 32bppPARGB
// like GDI+ makes them.
// A file whose decoding was deferred is decoded reduced by its codec first.
#pragma once

#include "Bitmap.h"

namespace orl::gdiplus {

class Thumbnail {
public:
    static Gdiplus::Status make(Bitmap& source, UINT width, UINT height, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status areaAverage(const Bitmap& source, UINT width, UINT height,
                                       std::unique_ptr<Bitmap>& out);
};

} // namespace orl::gdiplus
