// A page as the helper says it wrote it, and the check that its file is that page: a TIFF file as
// TiffPageWriter writes it, of that kind, size and resolution, every strip inside the file (a
// bilevel page decoding whole). The file comes from a process that runs a driver, so it is
// read with the care of any image file from outside.
#pragma once

#include "RowUnpacker.h"

#include <cstdint>

namespace twscan {

struct AnnouncedPage {
    PageKind kind = PageKind::Grey;
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    double dpi = 0;

    // Wider or longer than any page the helper writes, or of an unknown size in bytes.
    bool plausible() const;
    // The most bytes such a page's file may take.
    std::uint64_t maxFileBytes() const;
    // `file` (read through a descriptor of its own, from its start) holds exactly this page.
    bool matches(int file) const;
};

} // namespace twscan
