// A JPEG file's bytes turned without decoding its image: the coefficients turned by TurboJPEG where
// the image's sides are whole blocks (a perfect transform), otherwise its orientation tag set.
#pragma once

#include <string>

namespace orl {

class JpegTurn {
public:
    // The turned file; `losslessly` tells which way it went. Throws PageError for a damaged JPEG or
    // one whose EXIF block cannot take the tag.
    static std::string Turned(const std::string& file, const std::string& bytes, unsigned quarterTurns,
                              bool& losslessly);
};

} // namespace orl
