// The orientation tag of a JPEG's EXIF block (APP1 "Exif", tag 0x0112 of its first directory): how
// the stored pixels are turned to be shown upright. Image programs honour it; the station records a
// turn in it where the compressed data cannot be turned losslessly. Every offset is checked against
// the block, which may come from any file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orl {

class ExifOrientation {
public:
    // A tag value 1..8 as the shown page is made from the stored one: mirrored left to right first
    // (values 2, 4, 5, 7), then turned clockwise by `quarterTurns`.
    struct Turn {
        bool mirrored = false;
        unsigned quarterTurns = 0;
    };

    // The tag's value in an APP1 segment's payload (after its length), when it holds one of 1..8.
    static std::optional<unsigned> Read(std::span<const std::uint8_t> app1);
    // Sets the value where the payload already holds the tag; false when it holds none.
    static bool Write(std::string& app1, unsigned value);
    // The payload of a new APP1 segment holding only the tag.
    static std::string NewSegment(unsigned value);

    static Turn TurnOf(unsigned value);
    static unsigned ValueOf(Turn turn);
    // `value` shown turned clockwise by `quarterTurns` more.
    static unsigned Turned(unsigned value, unsigned quarterTurns);
};

} // namespace orl
