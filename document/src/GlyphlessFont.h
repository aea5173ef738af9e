// The font of the invisible text layer: one empty glyph, 500 units wide, that every character is
// drawn with. Built into the library from the pdf.ttf of Debian's libtesseract package, so writing a
// searchable document never depends on a file found at run time.
#pragma once

#include <string_view>

namespace orl {

class GlyphlessFont {
public:
    // The TrueType program.
    static std::string_view Program();
    // Glyph 1's advance in text space units of 1000 to the em: the width every character takes.
    static constexpr int kAdvance = 500;
};

} // namespace orl
