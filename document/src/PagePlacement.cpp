/*
 * Writes the PDF operators that place a page's picture and its text layer, and sets the page's box
 * and rotation. The picture is drawn in the page's own unturned space; the text is laid out
 * upright and brought into that space by a matrix, so /Rotate then turns both together.
 */
#include "PagePlacement.h"

#include "TextLayer.h"

#include <qpdf/QUtil.hh>

#include <cmath>

namespace orl {

namespace {

// This source is C++17 under clang (qpdf's headers), so without <numbers>.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

// Fixed notation with at most four decimals, as PDF numbers allow no exponent.
std::string number(double value) {
    return QUtil::double_to_string(value, 4, true);
}

} // namespace

PagePlacement::PagePlacement(const PageImage& facts, const PagePose& turn)
    : m_width(facts.WidthPoints()), m_height(facts.HeightPoints()), m_turn(turn) {}

std::string PagePlacement::Image() const {
    if (m_turn.tiltDegrees == 0)
        return "q " + number(m_width) + " 0 0 " + number(m_height) + " 0 0 cm /Im0 Do Q\n";
    // The unit square of the image scaled to the page, turned by -tilt about the page's centre.
    const double angle = -m_turn.tiltDegrees * kRadiansPerDegree;
    const double c = std::cos(angle), s = std::sin(angle);
    // The shift that keeps the centre in place: the square's middle (0.5, 0.5) must land on half
    // the width and half the height. Without a tilt both e and f would be 0.
    const double e = m_width / 2 - c * m_width / 2 + s * m_height / 2;
    const double f = m_height / 2 - s * m_width / 2 - c * m_height / 2;
    return "q " + number(c * m_width) + " " + number(s * m_width) + " " + number(-s * m_height) + " " +
           number(c * m_height) + " " + number(e) + " " + number(f) + " cm /Im0 Do Q\n";
}

std::string PagePlacement::Text(const RecognisedPage& text) const {
    const bool sideways = (m_turn.quarterTurns & 1) != 0;
    // An odd number of quarter turns swaps the sides: a page of 600 by 800 points gets its text
    // laid out 800 wide and 600 high.
    const std::string layer = TextLayer::Content(text, sideways ? m_height : m_width, sideways ? m_width : m_height);
    if (layer.empty() || m_turn.quarterTurns == 0)
        return layer;
    return "q " + UprightToPage() + " cm\n" + layer + "Q\n";
}

void PagePlacement::Apply(QPDFObjectHandle& page) const {
    page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 " + number(m_width) + " " + number(m_height) + "]"));
    if (m_turn.quarterTurns != 0)
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90 * m_turn.quarterTurns));
}

std::string PagePlacement::UprightToPage() const {
    // One turn maps (x, y) to (width - y, x): the upright origin lands in the bottom right corner,
    // which a clockwise /Rotate of 90 brings to the bottom left. Text returns early for 0, which
    // leaves the default to three turns.
    switch (m_turn.quarterTurns) {
    case 1:
        return "0 1 -1 0 " + number(m_width) + " 0";
    case 2:
        return "-1 0 0 -1 " + number(m_width) + " " + number(m_height);
    default:
        return "0 -1 1 0 0 " + number(m_height);
    }
}

} // namespace orl
