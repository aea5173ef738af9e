// How a page stands: the picture drawn over the page, turned back by its tilt about the page's
// centre (the image's bytes stay as they are), and the page shown turned upright by its /Rotate.
// The text layer is laid out on the upright, straightened page and mapped onto the page from there.
// The page keeps the size of the scan, the paper's size once upright.
#pragma once

#include "PageImage.h"
#include "RecognisedPage.h"

#include <document/PagePose.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace orl {

class PagePlacement {
public:
    PagePlacement(const PageImage& facts, const PagePose& turn);

    // The operators that draw the image /Im0.
    std::string Image() const;
    // The text layer's operators, laid out on the upright page.
    std::string Text(const RecognisedPage& text) const;
    // The page's /MediaBox and /Rotate.
    void Apply(QPDFObjectHandle& page) const;

private:
    // The matrix from the upright page's points onto the page, which /Rotate shows turned clockwise.
    std::string UprightToPage() const;

    double m_width;
    double m_height;
    PagePose m_turn;
};

} // namespace orl
