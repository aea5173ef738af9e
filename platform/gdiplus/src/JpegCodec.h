// JPEG over libjpeg-turbo. Opening reads only the header; pixels are decoded on first use, and a
// thumbnail decodes at 1/2, 1/4 or 1/8 scale so that it never decodes the full page.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class JpegCodec {
public:
    static constexpr int kDefaultQuality = 75;

    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
