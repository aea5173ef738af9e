// TIFF over libtiff: the first page is decoded in its native format where the station needs it
// (1-bit, 8-bit grey or palette, 24-bit colour); other layouts go through libtiff's RGBA reader.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileBytes.h"

#include <span>

namespace orl::gdiplus {

class TiffCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status decode(std::shared_ptr<const Bytes> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
