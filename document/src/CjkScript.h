// Chinese and Japanese: scripts written without spaces between words. The engine's Chinese model
// puts a space between every two characters; the text layer must not.
#pragma once

namespace orl {

class CjkScript {
public:
    static bool Has(char32_t c);
};

} // namespace orl
