/*
 * Reads PNG data in two stages and writes it back. `probe` parses the header, checks the size and
 * builds a bitmap with its format, palette and resolution, leaving the pixels to a
 * PngDeferredDecoder that shares the file. `decodeInto` later parses the file anew, picks the
 * libpng transformations for the same format and lets libpng write straight into the bitmap's
 * rows. `encode` picks a PNG colour type, converts the rows where the bitmap's layout has no PNG
 * equal, and passes both to PngEncoder.
 */
#include "PngCodec.h"

#include "ImageLimits.h"
#include "PaletteTraits.h"
#include "PixelConverter.h"
#include "PngDecoder.h"
#include "PngEncoder.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

constexpr double kMetresPerInch = 0.0254;

// The file's own format. It must be taken before libpng updates its info for the transformations,
// as the getters then report the converted format instead.
struct Header {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    bool transparent;

    static Header of(png_structp png, png_infop info) {
        return {png_get_image_width(png, info), png_get_image_height(png, info), png_get_bit_depth(png, info),
                png_get_color_type(png, info), png_get_valid(png, info, PNG_INFO_tRNS) != 0};
    }

    PixelFormat format() const {
        // Palette images are tested first because their transparency fits into the palette
        // entries. Grey or RGB with transparency has no such place and becomes 32bppARGB, even at
        // 1 bit. Other depths are widened or narrowed: a 2-bit palette image becomes 8bppIndexed,
        // 16-bit RGB becomes 24bppRGB.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            return bitDepth == 1 ? PixelFormat1bppIndexed : PixelFormat8bppIndexed;
        if ((colorType & PNG_COLOR_MASK_ALPHA) || transparent)
            return PixelFormat32bppARGB;
        if (colorType == PNG_COLOR_TYPE_GRAY)
            return bitDepth == 1 ? PixelFormat1bppIndexed : PixelFormat8bppIndexed;
        return PixelFormat24bppRGB;
    }
};

// One set of libpng transformations per target format; all plain libpng calls.
void toIndexed(png_structp png, png_infop info) {
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        // Spreads small indices to one byte each and keeps their values, since scaling them would
        // point at other palette entries.
        png_set_packing(png);
        return;
    }
    // Grey samples are levels, not indices, so they are scaled to the full range: a 2-bit 1
    // becomes 85. 16-bit grey is brought down to 8.
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_scale_16(png);
}
// PNG packs 1-bit rows with the leftmost pixel in the high bit, as the bitmap does, so nothing has
// to change.
void keepPacked(png_structp, png_infop) {}
void toBgr(png_structp png, png_infop) {
    png_set_scale_16(png);
    png_set_bgr(png);
}
void toBgra(png_structp png, png_infop) {
    // Expanding also turns a tRNS chunk into a real alpha channel; the opaque filler added below
    // goes only to images that still have none.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_scale_16(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
}

using Configure = void (*)(png_structp, png_infop);

Configure configurationFor(PixelFormat format) {
    switch (format) {
    case PixelFormat1bppIndexed:
        return keepPacked;
    case PixelFormat8bppIndexed:
        return toIndexed;
    case PixelFormat24bppRGB:
        return toBgr;
    default:
        return toBgra;
    }
}

std::vector<ARGB> paletteOf(png_structp png, png_infop info) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    std::vector<ARGB> palette(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // tRNS may list fewer entries than the palette; those left over are opaque.
        const ARGB alpha = i < alphaCount ? alphas[i] : 0xFF;
        palette[i] = alpha << 24 | ARGB{colours[i].red} << 16 | ARGB{colours[i].green} << 8 | colours[i].blue;
    }
    return palette;
}

void setPalette(const Header& header, png_structp png, png_infop info, Bitmap& image) {
    // A 1-bit grey image gets a two-entry grey palette to read its bits by. An 8-bit grey image
    // keeps the palette it was created with.
    if (header.colorType == PNG_COLOR_TYPE_PALETTE)
        image.setPalette(paletteOf(png, info));
    else if (header.format() == PixelFormat1bppIndexed)
        image.setGreyPalette(2);
}

void setResolution(png_structp png, png_infop info, Bitmap& image) {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // Without a usable density in metres the bitmap's resolution stays as it was. 3780 pixels per
    // metre give about 96 dpi.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0 && y > 0)
        image.setResolution(static_cast<REAL>(x * kMetresPerInch), static_cast<REAL>(y * kMetresPerInch));
}

class PngDeferredDecoder final : public DeferredDecoder {
public:
    explicit PngDeferredDecoder(std::shared_ptr<const FileSource> file) : file_(std::move(file)) {}

    Status decodeInto(Bitmap& target) const override {
        PngDecoder decoder;
        if (!decoder.readHeader(*file_->whole()))
            return GenericError;
        const Header header = Header::of(decoder.png(), decoder.info());
        // The rows are written directly into the target, so the header must match it in size and
        // format before anything is decoded. The transformations come last in the test because
        // they rely on that format, and the row size checked next has to be the converted one.
        if (header.width != target.width() || header.height != target.height() ||
            header.format() != target.format() || !decoder.transform(configurationFor(header.format())))
            return GenericError;
        // libpng writes whole rows; each must fit in the bitmap's stride.
        if (png_get_rowbytes(decoder.png(), decoder.info()) > static_cast<std::size_t>(target.stride()))
            return GenericError;
        std::vector<BYTE*> rows(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = target.row(y);
        return decoder.readImage(rows.data()) ? Ok : GenericError;
    }

private:
    std::shared_ptr<const FileSource> file_;
};

png_uint_32 pixelsPerMetre(REAL dpi) {
    // PNG stores whole pixels per metre: 96 dpi is 3779.5 and is written as 3780.
    return static_cast<png_uint_32>(std::lround(dpi / kMetresPerInch));
}

} // namespace

bool PngCodec::matches(std::span<const BYTE> head) {
    static constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length test comes first so that memcmp does not read past a short head.
    return head.size() >= sizeof kSignature && std::memcmp(head.data(), kSignature, sizeof kSignature) == 0;
}

Status PngCodec::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    std::optional<PngDecoder> decoder;
    // Each call of the lambda builds a new decoder, so a further try starts clean and not from a
    // half-parsed header. The decoder that succeeded is kept for the palette and resolution below.
    if (!file->probeHeader([&](std::span<const BYTE> bytes) { return decoder.emplace().readHeader(bytes); }))
        return GenericError;
    const Header header = Header::of(decoder->png(), decoder->info());
    if (!ImageLimits::acceptable(header.width, header.height))
        return InvalidParameter;
    std::unique_ptr<Bitmap> image;
    const Status status = Bitmap::deferred(header.width, header.height, header.format(),
                                           std::make_shared<PngDeferredDecoder>(std::move(file)), image);
    if (status != Ok)
        return status;
    setPalette(header, decoder->png(), decoder->info(), *image);
    setResolution(decoder->png(), decoder->info(), *image);
    // Set only once everything has succeeded, so a failed probe leaves the caller's pointer alone.
    out = std::move(image);
    return Ok;
}

Status PngCodec::encode(Bitmap& image, const EncoderOptions&, Bytes& out) {
    const PixelFormat source = image.format();
    const bool indexed = IsIndexedPixelFormat(source);
    // In a grey ramp each index equals its grey level, so the rows can be written as 8-bit grey
    // without a palette.
    const bool greyRamp = source == PixelFormat8bppIndexed && PaletteTraits::isGreyRamp(image.palette());
    const bool alpha = source == PixelFormat32bppARGB || source == PixelFormat32bppPARGB;
    // PNG stores straight alpha and this encoder writes no unused fourth byte, so 32bppPARGB rows
    // are unpremultiplied and 32bppRGB rows shrink to 24 bits. The other formats keep their rows.
    const PixelFormat rowFormat = indexed ? source : alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;

    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    // PNG keeps palette colours and their alpha in separate chunks, so each entry is split.
    if (indexed && !greyRamp) {
        for (ARGB c : image.palette()) {
            colours.push_back(
                {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
            alphas.push_back(static_cast<png_byte>(c >> 24));
        }
    }
    // An opaque palette gets no alpha list. The second test leaves out images for which no PNG
    // palette was collected.
    const bool paletteAlpha = PaletteTraits::hasAlpha(image.palette()) && !colours.empty();

    std::vector<const BYTE*> rows(image.height());
    std::vector<BYTE> converted;
    if (rowFormat == source) {
        for (UINT y = 0; y < image.height(); ++y)
            rows[y] = image.row(y);
    } else {
        const std::size_t rowBytes = std::size_t{image.width()} * (alpha ? 4 : 3);
        // Sized once before any pointer into it is taken, as growing it later would leave `rows`
        // dangling. Rows are packed without padding: 100 pixels with alpha take 400 bytes.
        converted.resize(rowBytes * image.height());
        const PixelConverter converter(source, image.palette());
        for (UINT y = 0; y < image.height(); ++y) {
            converter.convert(image.row(y), 0, image.width(), rowFormat, &converted[rowBytes * y]);
            rows[y] = &converted[rowBytes * y];
        }
    }
    // The ramp is tested before `indexed` because a ramp image is indexed too.
    const int colorType = greyRamp  ? PNG_COLOR_TYPE_GRAY
                          : indexed ? PNG_COLOR_TYPE_PALETTE
                          : alpha   ? PNG_COLOR_TYPE_RGB_ALPHA
                                    : PNG_COLOR_TYPE_RGB;
    // Holds pointers into the local vectors, so they must stay unchanged until encoding is done.
    const PngEncoder::Settings settings{image.width(),
                                        image.height(),
                                        source == PixelFormat1bppIndexed ? 1 : 8,
                                        colorType,
                                        colours.empty() ? nullptr : colours.data(),
                                        static_cast<int>(colours.size()),
                                        paletteAlpha ? alphas.data() : nullptr,
                                        pixelsPerMetre(image.dpiX()),
                                        pixelsPerMetre(image.dpiY()),
                                        !indexed};
    // Encoding goes into a local buffer so that a failure leaves `out` as it was.
    Bytes encoded;
    if (!PngEncoder::encode(settings, rows.data(), encoded))
        return GenericError;
    out = std::move(encoded);
    return Ok;
}

} // namespace orl::gdiplus
