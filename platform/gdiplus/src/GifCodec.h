// GIF over giflib: the first frame on the logical screen as 8bppIndexed with the frame's colour
// table (the transparent entry with alpha 0); the frames are counted when the file is opened (time
// dimension) and the first one is decoded when its pixels are first needed.
// giflib has no limits of its own, so sizes are checked here and frames are skipped, not stored.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class GifCodec {
public:
    static bool matches(std::span<const BYTE> head);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
    static Gdiplus::Status encode(Bitmap& image, const EncoderOptions& options, Bytes& out);
};

} // namespace orl::gdiplus
