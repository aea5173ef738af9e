// Resizes pixels as StretchBlt does in each stretch mode. Enlarging repeats pixels in every mode;
// reducing combines the source pixels that fall on one destination pixel: HALFTONE averages them
// (area averaging), BLACKONWHITE ANDs them (black survives), WHITEONBLACK ORs them (white
// survives), COLORONCOLOR keeps the first and drops the rest. Source rows are read one at a time,
// only those a destination row needs, so a large page is never unpacked whole.
#pragma once

#include <classlib/WinTypes.h>

#include <QImage>

#include <functional>

class OrlStretcher {
public:
    // Fills out with the source's row `row` (source width pixels).
    using RowReader = std::function<void(int row, QRgb* out)>;

    // Row `row` of blue-green-red pixels (3 or 4 bytes a pixel, a 4th byte ignored), read in place.
    using ByteRowReader = std::function<const BYTE*(int row)>;

    // A null image when the result cannot be allocated; both sizes must be positive.
    static QImage Stretch(QSize source, const RowReader& read, QSize size, int stretchMode);
    // HALFTONE over colour rows read in place: the same pixels as Stretch, without unpacking every
    // source row first.
    static QImage Average(QSize source, int bytesPerPixel, const ByteRowReader& read, QSize size);
    static QImage Stretch(const QImage& source, QSize size, int stretchMode);
};
