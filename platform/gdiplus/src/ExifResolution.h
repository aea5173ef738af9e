// Resolution from the EXIF block of a JPEG (APP1 "Exif"): XResolution, YResolution and
// ResolutionUnit of the first directory. Every offset is checked against the block.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <optional>
#include <span>

namespace orl::gdiplus {

class ExifResolution {
public:
    struct Dpi {
        float x;
        float y;
    };
    static std::optional<Dpi> parse(std::span<const BYTE> app1);
};

} // namespace orl::gdiplus
