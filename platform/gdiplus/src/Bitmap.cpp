/*
 * Holds an image's pixels in one of three ways: owned and zeroed, borrowed from the caller, or
 * deferred until a decoder fills them. A null scan0_ marks a bitmap as not decoded, and
 * ensureDecoded must succeed before rows are read. A lock hands out a pointer into the stored
 * pixels when the format allows it, a converted copy for reading otherwise, or fills a buffer the
 * caller supplied. Only one lock can be held at a time, and unlock ends it and frees any converted
 * copy.
 */
#include "Bitmap.h"

#include "ImageLimits.h"
#include "PixelConverter.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

ARGB grey(unsigned level) {
    return 0xFF000000u | (level << 16) | (level << 8) | level;
}

// Compares each size with the room left after the offset instead of adding the two, which could
// overflow. In an image 100 wide, X 90 with Width 10 passes and Width 11 fails. The offset test
// must come first, or the unsigned subtraction would wrap.
bool insideImage(const Rect& r, UINT width, UINT height) {
    return r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0 && static_cast<UINT>(r.X) <= width &&
           static_cast<UINT>(r.Width) <= width - static_cast<UINT>(r.X) && static_cast<UINT>(r.Y) <= height &&
           static_cast<UINT>(r.Height) <= height - static_cast<UINT>(r.Y);
}

} // namespace

Bitmap::Bitmap(UINT width, UINT height, PixelFormat format, INT stride)
    : width_(width), height_(height), format_(format), stride_(stride) {
    if (format == PixelFormat1bppIndexed)
        palette_ = {grey(0), grey(255)};
    else if (format == PixelFormat8bppIndexed)
        setGreyPalette();
}

Status Bitmap::create(UINT width, UINT height, PixelFormat format, std::unique_ptr<Bitmap>& out) {
    // A null decoder is enough here because the pixels are allocated straight away, which makes
    // the bitmap count as decoded.
    const Status status = deferred(width, height, format, nullptr, out);
    if (status != Ok)
        return status;
    const Status allocated = out->allocatePixels(true);
    if (allocated != Ok)
        out.reset();
    return allocated;
}

Status Bitmap::wrap(UINT width, UINT height, INT stride, PixelFormat format, BYTE* scan0,
                    std::unique_ptr<Bitmap>& out) {
    const auto minimum = ImageLimits::stride(width, height, GetPixelFormatSize(format));
    if (!PixelConverter::storable(format) || !minimum || !scan0)
        return InvalidParameter;
    // Rows may run bottom-up (negative stride), but each must hold its pixels.
    const std::size_t rowBytes = (std::size_t{width} * GetPixelFormatSize(format) + 7) / 8;
    // The stride is widened to 64 bits before it is negated, since the lowest INT has no positive
    // counterpart.
    if (static_cast<std::size_t>(stride < 0 ? -static_cast<std::int64_t>(stride) : stride) < rowBytes)
        return InvalidParameter;
    out.reset(new Bitmap(width, height, format, stride));
    // ownedPixels_ stays empty, so the caller's memory is never freed here and must outlive the
    // bitmap. With a negative stride, scan0 must point at the top row, which then has the highest
    // address.
    out->scan0_ = scan0;
    return Ok;
}

Status Bitmap::deferred(UINT width, UINT height, PixelFormat format,
                        std::shared_ptr<const DeferredDecoder> decoder, std::unique_ptr<Bitmap>& out) {
    const auto stride = ImageLimits::stride(width, height, GetPixelFormatSize(format));
    if (!PixelConverter::storable(format) || !stride)
        return InvalidParameter;
    out.reset(new Bitmap(width, height, format, static_cast<INT>(*stride)));
    out->decoder_ = std::move(decoder);
    return Ok;
}

// Expects a positive stride, which holds for bitmaps made by deferred. Wrapped bitmaps already
// have scan0_ set and do not come here.
Status Bitmap::allocatePixels(bool zeroed) {
    const std::size_t bytes = static_cast<std::size_t>(stride_) * height_;
    ownedPixels_.reset(zeroed ? new (std::nothrow) BYTE[bytes]() : new (std::nothrow) BYTE[bytes]);
    if (!ownedPixels_)
        return OutOfMemory;
    scan0_ = ownedPixels_.get();
    return Ok;
}

void Bitmap::setGreyPalette(unsigned levels) {
    palette_.resize(levels);
    // Spreads the levels evenly from black to white: with 16 levels the step is 17, so entry 1 is
    // 17 and entry 15 is 255. A single level is black, which also avoids dividing by zero.
    for (unsigned i = 0; i < levels; ++i)
        palette_[i] = grey(levels > 1 ? i * 255 / (levels - 1) : 0);
}

void Bitmap::setResolution(REAL x, REAL y) {
    dpiX_ = x;
    dpiY_ = y;
}

void Bitmap::setFrames(const GUID& dimension, UINT count) {
    frameDimension_ = dimension;
    frameCount_ = count;
}

// rowsWritten must not exceed the height, because the first loop does not check it. With 9 pixel
// bytes in a stride of 12, each written row has its last 3 bytes cleared. The absolute stride is
// used because row(y) is the lowest address of its row in either direction.
void Bitmap::blankUnwritten(UINT rowsWritten) {
    const std::size_t stride =
        static_cast<std::size_t>(stride_ < 0 ? -static_cast<std::int64_t>(stride_) : stride_);
    const std::size_t pixelBytes = (std::size_t{width_} * GetPixelFormatSize(format_) + 7) / 8;
    for (UINT y = 0; y < rowsWritten; ++y)
        std::memset(row(y) + pixelBytes, 0, stride - pixelBytes);
    for (UINT y = rowsWritten; y < height_; ++y)
        std::memset(row(y), 0, stride);
}

Status Bitmap::ensureDecoded() {
    if (isDecoded())
        return Ok;
    if (!decoder_)
        return GenericError;
    Status status = allocatePixels(!decoder_->writesEveryByte());
    if (status == Ok)
        status = decoder_->decodeInto(*this);
    // Dropping the pixels makes the bitmap count as undecoded again, so a half-filled image is not
    // shown and a later call tries once more.
    if (status != Ok) {
        ownedPixels_.reset();
        scan0_ = nullptr;
    }
    return status;
}

void Bitmap::copyAttributesTo(Bitmap& other) const {
    other.palette_ = palette_;
    other.dpiX_ = dpiX_;
    other.dpiY_ = dpiY_;
    other.frameDimension_ = frameDimension_;
    other.frameCount_ = frameCount_;
}

// An undecoded bitmap is cloned without decoding: both share the decoder, and each decodes into
// pixels of its own later. Otherwise the pixels are copied, so the clone of a wrapped bitmap no
// longer depends on the caller's memory.
Status Bitmap::clone(std::unique_ptr<Bitmap>& out) {
    std::unique_ptr<Bitmap> copy;
    if (!isDecoded()) {
        const Status status = deferred(width_, height_, format_, decoder_, copy);
        if (status != Ok)
            return status;
    } else {
        const Status status = create(width_, height_, format_, copy);
        if (status != Ok)
            return status;
        const std::size_t rowBytes = (std::size_t{width_} * GetPixelFormatSize(format_) + 7) / 8;
        // Copied row by row because the copy has its own stride, which can differ from a wrapped
        // source's in size and sign.
        for (UINT y = 0; y < height_; ++y)
            std::memcpy(copy->row(y), row(y), rowBytes);
    }
    copyAttributesTo(*copy);
    out = std::move(copy);
    return Ok;
}

Status Bitmap::lock(const Rect* rect, UINT flags, PixelFormat format, BitmapData& data) {
    if (locked_)
        return WrongState;
    if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return InvalidParameter;
    const Rect whole{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
    const Rect area = rect ? *rect : whole;
    // Checked before decoding, so a bad area or format costs no decode.
    if (!insideImage(area, width_, height_) || !PixelConverter::canConvert(format_, format))
        return InvalidParameter;
    if (flags & ImageLockModeUserInputBuf) {
        // Writing back from the caller's buffer is not offered; nothing in the station needs it.
        if (flags & ImageLockModeWrite)
            return NotImplemented;
        const Status filled = fillCallerBuffer(area, format, data);
        if (filled != Ok)
            return filled;
        return finishLock(area, format, data);
    }
    const Status decoded = ensureDecoded();
    if (decoded != Ok)
        return decoded;

    const UINT bits = GetPixelFormatSize(format);
    // A direct pointer needs the area to start on a whole byte. At 1 bit per pixel, X 16 starts 2
    // bytes in, while X 12 falls inside a byte and takes the converted path even though the format
    // is the same.
    if (format == format_ && (bits >= 8 || area.X % 8 == 0)) {
        data.Scan0 = row(area.Y) + static_cast<std::size_t>(area.X) * bits / 8;
        // The image's own stride is passed on, so it is negative for a bottom-up bitmap.
        data.Stride = stride_;
    } else if (flags & ImageLockModeWrite) {
        // Writing through a converted copy is not offered; nothing in the station needs it.
        return NotImplemented;
    } else {
        const Status converted = lockConverted(area, format, data);
        if (converted != Ok)
            return converted;
    }
    return finishLock(area, format, data);
}

// Runs last, when nothing can fail any more, so a refused lock leaves the bitmap unlocked.
Status Bitmap::finishLock(const Rect& area, PixelFormat format, BitmapData& data) {
    data.Width = static_cast<UINT>(area.Width);
    data.Height = static_cast<UINT>(area.Height);
    data.PixelFormat = format;
    data.Reserved = 0;
    locked_ = true;
    return Ok;
}

// The caller's rows receive the area's pixels; a lock that fails leaves their pixel bytes blank, so
// they never keep what the memory held before.
Status Bitmap::fillCallerBuffer(const Rect& area, PixelFormat format, const BitmapData& data) {
    const std::size_t rowBytes =
        (std::size_t{static_cast<UINT>(area.Width)} * GetPixelFormatSize(format) + 7) / 8;
    if (!data.Scan0 || data.Stride < 0 || static_cast<std::size_t>(data.Stride) < rowBytes)
        return InvalidParameter;
    auto* scan0 = static_cast<BYTE*>(data.Scan0);
    const Status status = copyInto(area, format, scan0, data.Stride);
    if (status != Ok)
        for (INT y = 0; y < area.Height; ++y)
            std::memset(scan0 + std::size_t{static_cast<UINT>(y)} * data.Stride, 0, rowBytes);
    return status;
}

// A whole image not decoded yet, asked for in its own format and row length, is decoded straight
// into the caller's rows instead of into pixels of its own first: zeroed first where the decoder
// needs it, the rows end up exactly as a decode and a copy would leave them.
Status Bitmap::copyInto(const Rect& area, PixelFormat format, BYTE* scan0, INT stride) {
    // The area already lies inside the image, so equal sizes imply that X and Y are zero.
    const bool whole = area.Width == static_cast<INT>(width_) && area.Height == static_cast<INT>(height_);
    if (!isDecoded() && decoder_ && whole && format == format_ && stride == stride_) {
        if (!decoder_->writesEveryByte())
            std::memset(scan0, 0, static_cast<std::size_t>(stride_) * height_);
        // This temporary bitmap only borrows the caller's rows, so destroying it frees nothing.
        // The image itself stays undecoded, and a later lock decodes again.
        Bitmap target(width_, height_, format_, stride_);
        target.scan0_ = scan0;
        return decoder_->decodeInto(target);
    }
    const Status decoded = ensureDecoded();
    if (decoded != Ok)
        return decoded;
    const PixelConverter converter(format_, palette_);
    for (INT y = 0; y < area.Height; ++y)
        converter.convert(row(area.Y + y), area.X, area.Width, format,
                          scan0 + std::size_t{static_cast<UINT>(y)} * stride);
    return Ok;
}

Status Bitmap::lockConverted(const Rect& area, PixelFormat format, BitmapData& data) {
    const auto stride = ImageLimits::stride(area.Width, area.Height, GetPixelFormatSize(format));
    if (!stride)
        return InvalidParameter;
    // Kept in the bitmap because data.Scan0 points into it until unlock.
    lockBuffer_.reset(new (std::nothrow) BYTE[*stride * area.Height]());
    if (!lockBuffer_)
        return OutOfMemory;
    const PixelConverter converter(format_, palette_);
    for (INT y = 0; y < area.Height; ++y)
        converter.convert(row(area.Y + y), area.X, area.Width, format, lockBuffer_.get() + y * *stride);
    data.Scan0 = lockBuffer_.get();
    data.Stride = static_cast<INT>(*stride);
    return Ok;
}

Status Bitmap::unlock(const BitmapData&) {
    if (!locked_)
        return WrongState;
    // Nothing is copied back: write locks point straight at the stored pixels, and a converted
    // copy is for reading only. A Scan0 that pointed into that copy is invalid from here on.
    lockBuffer_.reset();
    locked_ = false;
    return Ok;
}

} // namespace orl::gdiplus
