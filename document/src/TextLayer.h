// A page's recognised text as an invisible layer over its picture (text render mode 3): each word
// drawn where the engine found it and stretched to its box, so a viewer's search and selection mark
// the words on the picture. One straight text line for each line of the page, also on a tilted
// page, so text extraction reads the lines as printed; no space between two Chinese (or Japanese)
// characters, one between other words.
#pragma once

#include "RecognisedPage.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

namespace orl {

class TextLayer {
public:
    // The name the page resources give the layer's font.
    static constexpr const char* kFontResource = "/Ftext";

    // The font of every page's layer, added to the document once: the glyph-less font embedded as
    // a CIDFontType2 under Identity-H, whose character codes are the UTF-16 of the text, with a
    // ToUnicode map saying so.
    static QPDFObjectHandle Font(QPDF& pdf);
    // The content operators of the layer, the page being widthPoints x heightPoints.
    static std::string Content(const RecognisedPage& page, double widthPoints, double heightPoints);
};

} // namespace orl
