// Text made fit to be the name of a file inside a given folder, whatever it holds (a barcode's text,
// a name template's result): no path separator, no `..`, no control character, no leading dot, no
// more than a length limit of bytes; any other character, Chinese too, is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orl {

class SafeFileName {
public:
    // Bytes of UTF-8; room is left for a "-NN" and the ending within the 255 of a file name.
    static constexpr std::size_t kMaxBytes = 200;

    // Separators, control characters, bytes that are no UTF-8 and runs of dots become `_`; a
    // leading dot too. Cut at a character's end within kMaxBytes. Empty for empty text.
    static std::string From(std::string_view text);
};

} // namespace orl
