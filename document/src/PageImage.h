// One image of a document, as the PDF will hold it: where its bytes come from, how they are encoded
// and the header facts its image dictionary and page size need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orl {

struct PageImage {
    enum class Encoding {
        // The JPEG file's bytes, whole.
        Dct,
        // The bytes of one CCITT G4 strip of a TIFF file.
        CcittG4,
        // Pixels decoded from the file and compressed anew with Flate.
        Decoded,
        // Bilevel pixels decoded from the file and compressed anew as CCITT G4.
        DecodedG4,
    };
    enum class Colour { Grey, Rgb, Cmyk, Indexed };

    std::string file;
    // The frame of a multi-page file; 0 for the others.
    unsigned frame = 0;
    Encoding encoding = Encoding::Decoded;
    unsigned width = 0;
    unsigned height = 0;
    double dpiX = 0;
    double dpiY = 0;

    Colour colour = Colour::Rgb;
    unsigned bitsPerComponent = 8;
    // For Indexed: the palette as RGB triplets.
    std::vector<std::uint8_t> palette;
    // The sample values run from full to none (a min-is-white bilevel page, Adobe's inverted CMYK);
    // for CCITT data, whose white runs decode as 1 bits unless so marked: its 1 bits are black
    // (BlackIs1).
    bool inverted = false;

    // Passed-through bytes: their place in the file.
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // Dct: whether the decoder converts from YCbCr (the DCTDecode ColorTransform); -1 for its default.
    int colourTransform = -1;
    // CcittG4: the strip stores its bits least significant first (FillOrder 2).
    bool reversedBits = false;
    // Dct: clockwise quarter turns that show the page upright (its orientation tag); the PDF page
    // turns, the bytes pass through as they are.
    unsigned quarterTurns = 0;

    bool IsCcitt() const { return encoding == Encoding::CcittG4 || encoding == Encoding::DecodedG4; }

    // The page's size in points from the resolution; without one, 96 dpi.
    double WidthPoints() const;
    double HeightPoints() const;
};

} // namespace orl
