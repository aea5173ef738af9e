// Resizes pixels as StretchBlt does in each stretch mode. Enlarging repeats pixels in every mode;
// reducing combines the source pixels that fall on one destination pixel: HALFTONE averages them
// (area averaging), BLACKONWHITE ANDs them (black survives), WHITEONBLACK ORs them (white
// survives), COLORONCOLOR keeps the first and drops the rest.
#pragma once

#include <QImage>

class OrlStretcher {
public:
    // source in Format_RGB32; the result has the given size (both sides positive).
    static QImage Stretch(const QImage& source, QSize size, int stretchMode);
};
