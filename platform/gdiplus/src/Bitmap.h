// The object behind every GpImage/GpBitmap handle: pixels in one stored format, palette,
// resolution, frame information and the state of a pixel lock.
#pragma once

#include "DeferredDecoder.h"

#include <gdiplus/GdiPlusTypes.h>

#include <memory>
#include <vector>

namespace orl::gdiplus {

class Bitmap final : public Gdiplus::GpBitmap {
public:
    static constexpr Gdiplus::REAL kDefaultDpi = 96.0f;

    // Owned pixels, zeroed; fails with a status when the size is refused or memory is short.
    static Gdiplus::Status create(UINT width, UINT height, Gdiplus::PixelFormat format,
                                  std::unique_ptr<Bitmap>& out);
    // The caller's pixels, used in place.
    static Gdiplus::Status wrap(UINT width, UINT height, INT stride, Gdiplus::PixelFormat format, BYTE* scan0,
                                std::unique_ptr<Bitmap>& out);
    // Pixels decoded by `decoder` on first use.
    static Gdiplus::Status deferred(UINT width, UINT height, Gdiplus::PixelFormat format,
                                    std::shared_ptr<const DeferredDecoder> decoder,
                                    std::unique_ptr<Bitmap>& out);

    static Bitmap& of(Gdiplus::GpImage* image) {
        return static_cast<Bitmap&>(*static_cast<Gdiplus::GpBitmap*>(image));
    }

    UINT width() const { return width_; }
    UINT height() const { return height_; }
    Gdiplus::PixelFormat format() const { return format_; }
    INT stride() const { return stride_; }
    BYTE* row(UINT y) { return scan0_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    const BYTE* row(UINT y) const { return scan0_ + static_cast<std::ptrdiff_t>(y) * stride_; }

    const std::vector<Gdiplus::ARGB>& palette() const { return palette_; }
    void setPalette(std::vector<Gdiplus::ARGB> palette) { palette_ = std::move(palette); }
    void setGreyPalette(unsigned levels = 256);

    Gdiplus::REAL dpiX() const { return dpiX_; }
    Gdiplus::REAL dpiY() const { return dpiY_; }
    void setResolution(Gdiplus::REAL x, Gdiplus::REAL y);

    const GUID& frameDimension() const { return frameDimension_; }
    UINT frameCount() const { return frameCount_; }
    void setFrames(const GUID& dimension, UINT count);

    // Blanks what a decoder did not write: each of the first `rowsWritten` rows past its pixels, and
    // the rows below them. A decoder that writes every byte calls it when it is done, also when the
    // file's data ended or broke off before its last row.
    void blankUnwritten(UINT rowsWritten);

    bool isDecoded() const { return scan0_ != nullptr; }
    const DeferredDecoder* deferredDecoder() const { return decoder_.get(); }
    Gdiplus::Status ensureDecoded();

    Gdiplus::Status clone(std::unique_ptr<Bitmap>& out);
    Gdiplus::Status lock(const Gdiplus::Rect* rect, UINT flags, Gdiplus::PixelFormat format,
                         Gdiplus::BitmapData& data);
    Gdiplus::Status unlock(const Gdiplus::BitmapData& data);
    bool locked() const { return locked_; }

private:
    Bitmap(UINT width, UINT height, Gdiplus::PixelFormat format, INT stride);
    // Zeroed unless the decoder that fills them writes every byte.
    Gdiplus::Status allocatePixels(bool zeroed);
    Gdiplus::Status lockConverted(const Gdiplus::Rect& rect, Gdiplus::PixelFormat format,
                                  Gdiplus::BitmapData& data);
    Gdiplus::Status fillCallerBuffer(const Gdiplus::Rect& area, Gdiplus::PixelFormat format,
                                     const Gdiplus::BitmapData& data);
    Gdiplus::Status copyInto(const Gdiplus::Rect& area, Gdiplus::PixelFormat format, BYTE* scan0, INT stride);
    Gdiplus::Status finishLock(const Gdiplus::Rect& area, Gdiplus::PixelFormat format,
                               Gdiplus::BitmapData& data);
    void copyAttributesTo(Bitmap& other) const;

    UINT width_;
    UINT height_;
    Gdiplus::PixelFormat format_;
    INT stride_;
    std::unique_ptr<BYTE[]> ownedPixels_;
    BYTE* scan0_ = nullptr;
    std::vector<Gdiplus::ARGB> palette_;
    Gdiplus::REAL dpiX_ = kDefaultDpi;
    Gdiplus::REAL dpiY_ = kDefaultDpi;
    GUID frameDimension_ = Gdiplus::FrameDimensionPage;
    UINT frameCount_ = 1;
    std::shared_ptr<const DeferredDecoder> decoder_;
    bool locked_ = false;
    std::unique_ptr<BYTE[]> lockBuffer_;
};

} // namespace orl::gdiplus
