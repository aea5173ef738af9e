/*
 * Counts the zoom steps ImageZoom permits from 1.0, feeding each result into the next check until
 * it refuses; the cap of 100 ends the loop if it does not.
 */
#include "ImageZoom.h"

#include <gtest/gtest.h>

namespace {

int EnlargeStepsUntilRefused(int width, int height) {
    float zoom = 1.0f;
    int steps = 0;
    while (ImageZoom::CanEnlarge(width, height, zoom) && steps < 100) {
        zoom = ImageZoom::Enlarged(zoom);
        ++steps;
    }
    return steps;
}

TEST(ImageZoom, A600x800PageTakesTenEnlargeSteps) {
    EXPECT_EQ(EnlargeStepsUntilRefused(600, 800), 10);
}

TEST(ImageZoom, SeventeenReduceStepsFromOne) {
    float zoom = 1.0f;
    int steps = 0;
    while (ImageZoom::CanReduce(zoom) && steps < 100) {
        zoom = ImageZoom::Reduced(zoom);
        ++steps;
    }
    EXPECT_EQ(steps, 17);
    // 1 / 1.2^17 is about 0.0451.
    EXPECT_NEAR(zoom, 0.0451, 0.0001);
}

} // namespace
