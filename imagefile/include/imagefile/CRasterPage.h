// The raster page record that users create: as a member, on the stack or on the heap.
#pragma once

#include <imagefile/CRasterPageBase.h>

class CRasterPage : public CRasterPageBase {
public:
    CRasterPage();
    ~CRasterPage() override;
};
