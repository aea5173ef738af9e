// Zoom factor arithmetic of the page view: the enlarge and reduce steps with their limits, the fits and
// the scaled size. Kept apart from the window so that the limits can be checked without one.
#pragma once

class ImageZoom {
public:
    // Scaled side: formed in double precision from the integer side and the float factor, truncated.
    static int Scaled(int side, float zoom);

    // The enlarge limit is tested before the step, so a scaled side can reach 1.2 x 4800.
    static bool CanEnlarge(int width, int height, float zoom);
    static float Enlarged(float zoom);

    static bool CanReduce(float zoom);
    static float Reduced(float zoom);

    // Factor that fits an extent into the client area; the smaller of the two ratios for a whole page.
    static float FitPage(int clientWidth, int clientHeight, int extentWidth, int extentHeight);
    static float FitSide(int clientSide, int extentSide);
};
