/*
 * Opens, decodes and saves JPEG images around a decompressor and a compressor. Opening reads only
 * the header, records size, colour space and orientation as a promise, and returns a deferred
 * Bitmap in the size the page is shown. A later decode reads the header again, checks it against
 * the promise, and then fills the target, directly or through a stored image that is turned
 * afterwards. Each step works either in stored or in shown size, and JpegPromise converts between
 * the two. Saving passes libjpeg a list of row pointers, converting pixels only where their format
 * requires it.
 */
#include "JpegCodec.h"

#include "ExifResolution.h"
#include "ImageLimits.h"
#include "JpegCompressor.h"
#include "JpegDecompressor.h"
#include "OrientedCopy.h"
#include "PaletteTraits.h"
#include "PixelConverter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// libjpeg turns YCCK into CMYK but neither of them into RGB, so both come out as CMYK and
// cmykToBgr finishes the work. The rest is requested in blue-green-red order, the byte order of a
// 24bppRGB row.
J_COLOR_SPACE outputSpace(const jpeg_decompress_struct& info) {
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return JCS_GRAYSCALE;
    case JCS_CMYK:
    case JCS_YCCK:
        return JCS_CMYK;
    default:
        return JCS_EXT_BGR;
    }
}

PixelFormat formatOf(J_COLOR_SPACE space) {
    return space == JCS_GRAYSCALE ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
}

// How the file's orientation tag turns its stored pixels to show them.
ExifOrientation::Turn turnOf(const JpegDecompressor& decoder) {
    // Without a readable tag the value is 1, which means the pixels are shown as stored.
    return ExifOrientation::TurnOf(ExifOrientation::Read(decoder.exifMarker()).value_or(1));
}

void setResolution(const JpegDecompressor& decoder, Bitmap& image) {
    const jpeg_decompress_struct& info = decoder.info();
    // Densities belong to the stored sides, so a turn that swaps width and height swaps them as
    // well.
    const bool swapped = OrientedCopy::SwapsSides(turnOf(decoder));
    const auto set = [&](float x, float y) { swapped ? image.setResolution(y, x) : image.setResolution(x, y); };
    // Unit 1 is dots per inch and unit 2 dots per centimetre; with unit 0 the numbers give only an
    // aspect ratio, so the Exif data is tried instead. If that yields nothing either, the image
    // keeps the resolution it had.
    if (info.saw_JFIF_marker && (info.density_unit == 1 || info.density_unit == 2) && info.X_density > 0 &&
        info.Y_density > 0) {
        // 118 dots per centimetre become about 299.7 per inch.
        const float perInch = info.density_unit == 2 ? 2.54f : 1.0f;
        set(info.X_density * perInch, info.Y_density * perInch);
    } else if (const auto exif = ExifResolution::parse(decoder.exifMarker())) {
        set(exif->x, exif->y);
    }
}

// Adobe writes CMYK inverted; others store ink amounts.
void cmykToBgr(const BYTE* cmyk, UINT width, bool inverted, BYTE* bgr) {
    for (UINT x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Here 255 means no ink, so each channel is its own light scaled by that of black: yellow
        // governs blue, magenta green and cyan red. Adding 127 rounds to the nearest value: 128
        // and 128 give 16511 / 255 = 64.
        bgr[3 * x] = static_cast<BYTE>((y * k + 127) / 255);
        bgr[3 * x + 1] = static_cast<BYTE>((m * k + 127) / 255);
        bgr[3 * x + 2] = static_cast<BYTE>((c * k + 127) / 255);
    }
}

int componentsOf(J_COLOR_SPACE space) {
    switch (space) {
    case JCS_GRAYSCALE:
        return 1;
    case JCS_CMYK:
        return 4;
    default:
        return 3;
    }
}

// Decodes into the target's rows; the rows after those the file holds (data that ends early, or
// damage that stops the decoder) are blanked like every row's end. Fails only when no row arrived.
Status readPixels(JpegDecompressor& decoder, Bitmap& target) {
    // The decoder's output must have the target's width and height, because the row pointers are
    // laid out from the target alone. The callers see to that.
    const jpeg_decompress_struct& info = decoder.info();
    const UINT height = target.height();
    std::vector<BYTE*> rows(height);
    std::vector<BYTE> cmyk;
    // CMYK takes four bytes per pixel and the target has three, so these rows are decoded into a
    // buffer of their own first. Other images go straight into the target.
    if (info.out_color_space == JCS_CMYK) {
        cmyk.resize(std::size_t{target.width()} * 4 * height);
        for (UINT y = 0; y < height; ++y)
            rows[y] = &cmyk[std::size_t{y} * target.width() * 4];
    } else {
        for (UINT y = 0; y < height; ++y)
            rows[y] = target.row(y);
    }
    if (!decoder.start())
        return GenericError;
    const UINT held = decoder.readRows(rows.data(), height);
    if (held == 0)
        return GenericError;
    // Only the rows that arrived are converted; the rest of the buffer is still zero and would
    // come out as a colour.
    if (!cmyk.empty())
        for (UINT y = 0; y < held; ++y)
            cmykToBgr(rows[y], target.width(), info.saw_Adobe_marker, target.row(y));
    target.blankUnwritten(held);
    return Ok;
}

// Decodes as readPixels does, into the target as the orientation tag shows the page.
Status readShown(JpegDecompressor& decoder, ExifOrientation::Turn turn, Bitmap& target) {
    // An upright image needs no second bitmap.
    if (!turn.mirrored && turn.quarterTurns == 0)
        return readPixels(decoder, target);
    // Has the decoder's output size, before any turn, while the target has the shown size. After a
    // failure nothing is copied.
    std::unique_ptr<Bitmap> stored;
    Status status = Bitmap::create(decoder.info().output_width, decoder.info().output_height, target.format(), stored);
    if (status == Ok)
        status = readPixels(decoder, *stored);
    if (status == Ok)
        OrientedCopy::Copy(*stored, turn, target);
    return status;
}

// What the header promised when the file was opened. The pixels are read from the file again, which
// another program may have rewritten meanwhile: a decode goes on only when the file still holds an
// image of that size and colour space, so its rows are the ones the bitmap was made for.
struct JpegPromise {
    JDIMENSION width;
    JDIMENSION height;
    J_COLOR_SPACE space;
    ExifOrientation::Turn turn;

    // Needs a decoder whose header has been read.
    static JpegPromise of(const JpegDecompressor& decoder) {
        const jpeg_decompress_struct& info = decoder.info();
        return {info.image_width, info.image_height, outputSpace(info), turnOf(decoder)};
    }
    // The turn is compared as well, because a changed tag could swap the sides or show the page
    // differently from the bitmap already handed out. The resolution isn't part of the promise.
    bool keptBy(const JpegDecompressor& decoder) const {
        const jpeg_decompress_struct& info = decoder.info();
        const ExifOrientation::Turn now = turnOf(decoder);
        return info.image_width == width && info.image_height == height && outputSpace(info) == space &&
               now.mirrored == turn.mirrored && now.quarterTurns == turn.quarterTurns;
    }
    // The size of the stored image of `width` x `height` as it is shown.
    void shownSize(UINT& shownWidth, UINT& shownHeight, UINT storedWidth, UINT storedHeight) const {
        // With a quarter turn, 4000 x 3000 stored becomes 3000 x 4000 shown. Swapping twice
        // restores the start, so the same method also turns a shown size into a stored one.
        const bool swapped = OrientedCopy::SwapsSides(turn);
        shownWidth = swapped ? storedHeight : storedWidth;
        shownHeight = swapped ? storedWidth : storedHeight;
    }
};

class JpegDeferredDecoder final : public DeferredDecoder {
public:
    JpegDeferredDecoder(std::shared_ptr<const FileSource> file, const JpegPromise& promise)
        : file_(std::move(file)), promise_(promise) {}

    Status decodeInto(Bitmap& target) const override {
        JpegDecompressor decoder;
        if (!prepare(decoder, 1))
            return GenericError;
        UINT width = 0, height = 0;
        promise_.shownSize(width, height, decoder.info().output_width, decoder.info().output_height);
        // The last check before rows are written: a target of another size or format would not
        // match the decoder's output.
        if (width != target.width() || height != target.height() || formatOf(promise_.space) != target.format())
            return GenericError;
        return readShown(decoder, promise_.turn, target);
    }

    bool writesEveryByte() const override { return true; }

    Status decodeReduced(UINT minWidth, UINT minHeight, std::unique_ptr<Bitmap>& out) const override {
        JpegDecompressor decoder;
        UINT storedMinWidth = 0, storedMinHeight = 0;
        // The caller asks in shown size but the reduction works on the stored image, so the
        // minimum is turned back first.
        promise_.shownSize(storedMinWidth, storedMinHeight, minWidth, minHeight);
        if (!prepare(decoder, scaleFor(promise_, storedMinWidth, storedMinHeight)))
            return GenericError;
        UINT width = 0, height = 0;
        promise_.shownSize(width, height, decoder.info().output_width, decoder.info().output_height);
        std::unique_ptr<Bitmap> image;
        Status status = Bitmap::create(width, height, formatOf(promise_.space), image);
        if (status == Ok)
            status = readShown(decoder, promise_.turn, *image);
        if (status == Ok)
            out = std::move(image);
        return status;
    }

private:
    // Reads the header again and sets up the decoder; false when the file no longer keeps the promise.
    bool prepare(JpegDecompressor& decoder, unsigned scale) const {
        // The order matters: the promise can be checked only once the header is read, and
        // output_components is known only after the decoder is prepared. That count must match the
        // three or four bytes per pixel, or one for grey, that the row buffers allow for.
        return decoder.readHeader(*file_->whole()) && promise_.keptBy(decoder) &&
               decoder.prepare(promise_.space, scale) &&
               decoder.info().output_components == componentsOf(promise_.space);
    }

    // The largest reduction that still leaves at least the wanted size, so the last step only shrinks.
    static unsigned scaleFor(const JpegPromise& image, UINT minWidth, UINT minHeight) {
        // Sizes round up, as libjpeg does when scaling. For 4000 x 3000 with at least 800 x 600
        // wanted, 8 gives 500 x 375, which is too small, and 4 gives 1000 x 750, so 4 is chosen.
        // If even half is too small, the image is decoded in full.
        for (unsigned denominator : {8u, 4u, 2u}) {
            const UINT w = (image.width + denominator - 1) / denominator;
            const UINT h = (image.height + denominator - 1) / denominator;
            if (w >= minWidth && h >= minHeight)
                return denominator;
        }
        return 1;
    }

    std::shared_ptr<const FileSource> file_;
    JpegPromise promise_;
};

int qualityOf(const EncoderOptions& options) {
    return static_cast<int>(std::min<ULONG>(options.quality.value_or(JpegCodec::kDefaultQuality), 100));
}

std::uint16_t densityOf(REAL dpi) {
    // JFIF holds densities in 16 bits, and setResolution ignores a zero, so the result stays
    // between 1 and 65535: 0.3 rounds to 0 and becomes 1.
    return static_cast<std::uint16_t>(std::clamp(std::lround(dpi), 1L, 65535L));
}

// Pixels as libjpeg takes them: grey levels for grey palettes, blue-green-red for the rest.
J_COLOR_SPACE prepareRows(const Bitmap& image, std::vector<BYTE>& converted, std::vector<const BYTE*>& rows) {
    const UINT width = image.width();
    const UINT height = image.height();
    rows.resize(height);
    if (image.format() == PixelFormat24bppRGB) {
        for (UINT y = 0; y < height; ++y)
            rows[y] = image.row(y);
        return JCS_EXT_BGR;
    }
    const bool grey = IsIndexedPixelFormat(image.format()) && PaletteTraits::allGrey(image.palette());
    const std::size_t rowBytes = std::size_t{width} * (grey ? 1 : 3);
    converted.resize(rowBytes * height);
    const PixelConverter converter(image.format(), image.palette());
    std::vector<BYTE> indices(grey ? width : 0);
    for (UINT y = 0; y < height; ++y) {
        BYTE* target = &converted[rowBytes * y];
        rows[y] = target;
        if (!grey) {
            converter.convert(image.row(y), 0, width, PixelFormat24bppRGB, target);
            continue;
        }
        // An index isn't a grey level: in a palette that starts with white, index 0 must become
        // 255. Each pixel is therefore looked up, and an index beyond the palette becomes black.
        converter.convert(image.row(y), 0, width, PixelFormat8bppIndexed, indices.data());
        for (UINT x = 0; x < width; ++x)
            target[x] =
                indices[x] < image.palette().size() ? PaletteTraits::level(image.palette()[indices[x]]) : 0;
    }
    return grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
}

} // namespace

bool JpegCodec::matches(std::span<const BYTE> head) {
    // The start-of-image marker and the 0xFF that opens the next marker.
    return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

Status JpegCodec::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    std::optional<JpegDecompressor> decoder;
    // emplace builds a new decompressor on each call, so a further attempt with other bytes
    // doesn't inherit the state of a failed one.
    if (!file->probeHeader([&](std::span<const BYTE> bytes) { return decoder.emplace().readHeader(bytes); }))
        return GenericError;
    const jpeg_decompress_struct& info = decoder->info();
    if (!ImageLimits::acceptable(info.image_width, info.image_height))
        return InvalidParameter;
    const JpegPromise promise = JpegPromise::of(*decoder);
    UINT width = 0, height = 0;
    // No reduction applies here, so the header's full size is what decodeInto will later compare
    // with the target.
    promise.shownSize(width, height, info.image_width, info.image_height);
    std::unique_ptr<Bitmap> image;
    const Status status = Bitmap::deferred(width, height, formatOf(outputSpace(info)),
                                           std::make_shared<JpegDeferredDecoder>(std::move(file), promise), image);
    if (status != Ok)
        return status;
    setResolution(*decoder, *image);
    out = std::move(image);
    return Ok;
}

Status JpegCodec::encode(Bitmap& image, const EncoderOptions& options, Bytes& out) {
    std::vector<BYTE> converted;
    std::vector<const BYTE*> rows;
    const J_COLOR_SPACE space = prepareRows(image, converted, rows);
    const JpegCompressor::Settings settings{image.width(),
                                            image.height(),
                                            space,
                                            space == JCS_GRAYSCALE ? 1 : 3,
                                            qualityOf(options),
                                            densityOf(image.dpiX()),
                                            densityOf(image.dpiY())};
    JpegCompressor compressor;
    if (!compressor.compress(settings, rows.data()))
        return GenericError;
    // Copied only after success, so a failed save leaves the caller's bytes as they were.
    out.assign(compressor.output().begin(), compressor.output().end());
    return Ok;
}

} // namespace orl::gdiplus
