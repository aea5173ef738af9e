// A single-page bilevel TIFF in CCITT G4 turned exactly: decoded, its bits turned, encoded as G4
// again with the same photometric and resolution (the two swapped for a quarter turn).
#pragma once

#include <string>

namespace orl {

class G4Turn {
public:
    // The turned file's bytes; throws PageError for a damaged TIFF or any other kind of TIFF.
    static std::string Turned(const std::string& file, unsigned quarterTurns);
};

} // namespace orl
