// Area-averaged grey rendering of a bilevel page drawn well below its size: each destination pixel
// holds the number of black bits in a box of the page, and the colour table maps counts to greys.
#pragma once

#include <classlib/WinTypes.h>

class CRasterPageBase;

struct GreyReductionPlan {
    int boxSide;
    int levelCount;
};

// Box side H / h capped at 16; levels side x side + 1 capped at 256.
GreyReductionPlan PlanGreyReduction(int sourceHeight, int height);

// Writes height rows of rowBytes bytes (rowBytes >= width) into out.
void ReduceToGrey(const CRasterPageBase& page, int width, int height, const GreyReductionPlan& plan,
                  BYTE* out, int rowBytes);

// Count 0 is white; the darkest level is never quite black.
void FillGreyLevels(RGBQUAD* table, int levelCount);
