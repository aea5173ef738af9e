// Pixels of a file whose header was read but whose image data is decoded only when first needed:
// size, format, resolution and frames come from the header alone, and a thumbnail can use a codec's
// own reduced decoding instead of the full page.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <memory>

namespace orl::gdiplus {

class Bitmap;

class DeferredDecoder {
public:
    virtual ~DeferredDecoder() = default;

    // Fills the pixels of `target`, already allocated with the header's size and format, and zeroed
    // unless the decoder writes every byte of its rows itself. The file may have been rewritten since
    // its header was read: a decoder reads the same bytes again or fails unless the file still holds
    // an image of that size and format.
    virtual Gdiplus::Status decodeInto(Bitmap& target) const = 0;
    // Whether a successful `decodeInto` writes every byte of the target's rows, padding and rows the
    // file does not hold included, so that the target need not be zeroed first.
    virtual bool writesEveryByte() const { return false; }
    // A decoded image at least `minWidth` x `minHeight` (unless the image is smaller), as small as
    // the codec can make it cheaply; NotImplemented from codecs that only decode the full image.
    virtual Gdiplus::Status decodeReduced(UINT, UINT, std::unique_ptr<Bitmap>&) const {
        return Gdiplus::NotImplemented;
    }
};

} // namespace orl::gdiplus
