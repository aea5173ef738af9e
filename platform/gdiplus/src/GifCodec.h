// GIF over giflib: the first frame on the logical screen as 8bppIndexed with the frame's colour
// table (the transparent entry with alpha 0); the other frames are only counted (time dimension).
// giflib has no limits of its own, so sizes are checked here and frames are skipped, not stored.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileBytes.h"

#include <span>

namespace orl::gdiplus {

class GifCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status decode(std::shared_ptr<const Bytes> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
