// BMP by hand: core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and 32 bits; RLE4, RLE8 and bit
// fields. Every field is checked against the file before anything is allocated or read.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class BmpCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
