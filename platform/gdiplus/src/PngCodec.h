// PNG over libpng: 1-bit grey and palette images stay indexed, grey becomes 8bppIndexed with a
// grey palette, colour 24bppRGB, anything with transparency 32bppARGB; 16-bit samples scale to 8.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class PngCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
