// A grey raster's ink as a leptonica bitmap (1 bit a pixel, 1 for ink), owned for its lifetime: what
// the skew and orientation measures of the library the recognition engine stands on look at.
#pragma once

#include "GreyRaster.h"

#include <memory>
#include <optional>

struct Pix;

namespace orl {

class InkBitmap {
public:
    // Pixels darker than mid-grey are ink; nothing when the bitmap cannot be allocated.
    static std::optional<InkBitmap> Of(const GreyRaster& raster);

    Pix* Get() const { return m_pix.get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Leaves the print: clears a band along the edges and every area too dark to be print (a
    // photograph, a rule of solid black, the scanner's dark background round a tilted sheet), which
    // would outweigh the text lines in a measure of the page.
    void KeepPrint(double dpi);
    // Ink pixels in all.
    long long Ink() const;
    // The bitmap turned clockwise by quarter turns; nothing when it cannot be allocated.
    std::optional<InkBitmap> TurnedClockwise(int quarterTurns) const;

private:
    void Clear(int left, int top, int width, int height);
    int InkIn(int left, int top, int width, int height) const;

    struct Destroyer {
        void operator()(Pix* pix) const;
    };

    InkBitmap(Pix* pix, int width, int height) : m_pix(pix), m_width(width), m_height(height) {}

    std::unique_ptr<Pix, Destroyer> m_pix;
    int m_width = 0;
    int m_height = 0;
};

} // namespace orl
