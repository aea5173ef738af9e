// TIFF over libtiff: opening reads the header and the first page's directory; the page is decoded on
// first use, row by row in the layouts of the layout table, through libtiff's RGBA reader otherwise.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class TiffCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
