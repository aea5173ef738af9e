/*
 * Reads TIFF pages into bitmaps and writes bitmaps as single-page TIFFs, through libtiff. probe
 * opens the file, counts its pages, checks the first one and returns a bitmap whose pixels are
 * still to come; TiffDeferredDecoder later reopens the file and fills them in by whole strips, by
 * rows or through libtiff's RGBA reader. PageLayout decides between the row readers and the RGBA
 * reader, and both steps rely on it giving the same answer. encode runs the other way: tags first,
 * then rows, then the directory. libtiff's errors gather in a TiffErrors that belongs to one open
 * file.
 */
#include "TiffCodec.h"

#include "ImageLimits.h"
#include "PaletteTraits.h"
#include "PixelConverter.h"
#include "TiffLayout.h"
#include "TiffStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// libtiff's largest single allocation; a page of the largest accepted size fits in it.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t{1} << 29;
// Bounds the walk through the directories; a longer chain is reported as this many pages.
constexpr tdir_t kMaxPages = 65535;
// Strips larger than this are read row by row: a strip buffer stays small beside the page.
constexpr uint64_t kMaxStripBuffer = uint64_t{4} << 20;

// Collects libtiff's errors for one open file; libtiff calls it on the caller's thread.
struct TiffErrors {
    // Stays set once an error has come in, so one look after several libtiff calls covers them
    // all.
    bool failed = false;

    static int onError(TIFF*, void* self, const char*, const char*, va_list) {
        static_cast<TiffErrors*>(self)->failed = true;
        // A non-zero result tells libtiff the message is dealt with, so its global handler is not
        // called as well.
        return 1;
    }
    static int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
};

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The returned handle keeps using stream and errors, so both must outlive it. Callers declare them
// before the handle, which is therefore closed first. A null result with errors.failed unset means
// libtiff reported nothing, as when the options could not be allocated.
TiffHandle openTiff(TiffStream& stream, TiffErrors& errors) {
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffErrors::onError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffErrors::onWarning, &errors);
    return TiffHandle(stream.open(options.get()));
}

// What decides how a page is read. Each field starts with a default that stays if libtiff has no
// value for the tag; a missing width or height therefore shows up as 0.
struct PageLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    bool tiled = false;
    bool hasAlpha = false;

    static PageLayout read(TIFF* tif) {
        PageLayout p;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bitsPerSample);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samplesPerPixel);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p.compression);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &p.sampleFormat);
        // libtiff has no default for this tag, so a missing one is guessed from the sample count:
        // three or more samples are taken as RGB, fewer as grey with 0 as white.
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
            p.photometric = p.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
        p.tiled = TIFFIsTiled(tif) != 0;
        uint16_t extraCount = 0;
        uint16_t* extraTypes = nullptr;
        // Looks at the first extra sample alone; a page whose first extra sample is of unspecified
        // type counts as opaque.
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraCount > 0)
            p.hasAlpha = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA;
        return p;
    }

    // The layout of the table this page is read in row by row; null: libtiff's RGBA reader reads it.
    const TiffLayout* rowLayout() const {
        // The row readers take untiled pages of unsigned integer samples, with the samples of a
        // pixel side by side. With one sample per pixel the planar setting makes no difference, so
        // it is not checked then.
        if (tiled || sampleFormat != SAMPLEFORMAT_UINT || compression == COMPRESSION_OJPEG ||
            (samplesPerPixel > 1 && planar != PLANARCONFIG_CONTIG))
            return nullptr;
        return TiffLayout::forReading(photometric, samplesPerPixel, bitsPerSample);
    }

    PixelFormat format() const {
        if (const TiffLayout* layout = rowLayout())
            return layout->format;
        return hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    }

    // Compares every field, including ones added later; decodeInto uses it to notice that the file
    // has changed since probe.
    bool operator==(const PageLayout&) const = default;
};

// Walks the chain of first-level directories from the header. Nothing when a directory points
// back into the chain: libtiff only warns about such loops, and we refuse the file.
std::optional<tdir_t> countPages(const FileSource& file) {
    // Starts as 0, so a file whose first byte cannot be read is treated as little-endian, and the
    // version read below then fails.
    BYTE order = 0;
    file.readAt(0, std::span<BYTE>(&order, 1));
    const bool big = order == 'M';
    const auto read = [&](uint64_t offset, unsigned size) -> std::optional<uint64_t> {
        BYTE bytes[8] = {};
        if (file.readAt(offset, std::span<BYTE>(bytes, size)) != size)
            return std::nullopt;
        uint64_t value = 0;
        // Takes the most significant byte first in either order. The little-endian bytes 2A 00 are
        // visited as 00, then 2A, which gives 42.
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | bytes[big ? i : size - 1 - i];
        return value;
    };
    const auto version = read(2, 2);
    if (!version)
        return std::nullopt;
    // Version 43 is BigTIFF, where offsets and entry counts take 8 bytes and an entry 20; classic
    // TIFF uses 4, 2 and 12. The first directory's offset stands at byte 8 or 4 accordingly.
    const bool bigTiff = *version == 43;
    const unsigned offsetSize = bigTiff ? 8 : 4;
    const unsigned countSize = bigTiff ? 8 : 2;
    const unsigned entrySize = bigTiff ? 20 : 12;
    std::set<uint64_t> seen;
    auto next = read(bigTiff ? 8 : 4, offsetSize);
    tdir_t pages = 0;
    while (next && *next != 0 && pages < kMaxPages) {
        if (!seen.insert(*next).second)
            return std::nullopt;
        const auto entries = read(*next, countSize);
        // A directory whose entry count lies past the end of the file is not counted, but the
        // pages before it are kept.
        if (!entries)
            break;
        ++pages;
        // The offset of the next directory follows the entries. A classic directory at 8 with 10
        // entries has it at 8 + 2 + 10 * 12 = 130. If it cannot be read the loop ends, with this
        // page counted.
        next = read(*next + countSize + *entries * entrySize, offsetSize);
    }
    return pages;
}

ARGB rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Gives 1 << bitsPerSample opaque colours, so 16 for 4 bits, and all black when the file has no
// colour map.
std::vector<ARGB> colormapOf(TIFF* tif, uint16_t bitsPerSample) {
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    const std::size_t count = std::size_t{1} << bitsPerSample;
    std::vector<ARGB> palette(count, rgb(0, 0, 0));
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        return palette;
    // Some writers store 8-bit values in the 16-bit colour map.
    bool eightBit = true;
    for (std::size_t i = 0; i < count; ++i)
        eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    // 16-bit levels shrink by 257 with rounding, since 255 * 257 = 65535: 32896 becomes 33024 /
    // 257 = 128. A single level of 256 or more anywhere marks the whole map as 16-bit.
    const auto level = [eightBit](uint16_t v) { return eightBit ? v : (v + 128u) / 257u; };
    for (std::size_t i = 0; i < count; ++i)
        palette[i] = rgb(level(red[i]), level(green[i]), level(blue[i]));
    return palette;
}

void setPalette(TIFF* tif, const PageLayout& page, Bitmap& image) {
    const TiffLayout* layout = page.rowLayout();
    if (!layout || layout->format == PixelFormat24bppRGB)
        return;
    if (layout->colour == TiffLayout::Colour::Palette) {
        image.setPalette(colormapOf(tif, page.bitsPerSample));
        return;
    }
    // A 4-bit page gets 16 grey levels; from 8 bits up there are 256, as an index has no more than
    // 8 bits.
    const unsigned levels = page.bitsPerSample >= 8 ? 256u : 1u << page.bitsPerSample;
    image.setGreyPalette(levels);
    // Here 0 means white, so the palette is turned round and the stored indices stay as they are.
    // The reversed copy is built first because it reads the palette it replaces.
    if (page.photometric == PHOTOMETRIC_MINISWHITE) {
        std::vector<ARGB> reversed(image.palette().rbegin(), image.palette().rend());
        image.setPalette(std::move(reversed));
    }
}

void setResolution(TIFF* tif, Bitmap& image) {
    float x = 0;
    float y = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !std::isfinite(x) || x <= 0)
        return;
    // A missing or unusable vertical resolution follows the horizontal one; without a usable
    // horizontal one the bitmap keeps the resolution it has.
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) || !std::isfinite(y) || y <= 0)
        y = x;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Converts dots per centimetre to dots per inch: 100 becomes 254. Any unit other than
    // centimetres is read as inches.
    const float perInch = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
    image.setResolution(x * perInch, y * perInch);
}

// Whether libtiff's rows fit the bitmap's: a stored row is read straight into the bitmap's stride,
// a widened one must hold the samples its unpacking reads.
bool rowsFit(TIFF* tif, const PageLayout& page, const TiffLayout& layout) {
    const auto stride = ImageLimits::stride(page.width, page.height, GetPixelFormatSize(layout.format));
    const uint64_t scanline = TIFFScanlineSize64(tif);
    if (!stride || scanline == 0)
        return false;
    if (layout.rows == TiffLayout::Rows::Widened)
        return scanline * 8 >= uint64_t{page.width} * layout.bitsPerSample;
    // libtiff writes a whole scan line into the bitmap's row, so a longer one would run into the
    // next row or past the end of the pixels.
    return scanline <= *stride;
}

// The page can be decoded later: its rows fit, or libtiff's RGBA reader takes it.
Status checkReadable(TIFF* tif, const PageLayout& page) {
    if (const TiffLayout* layout = page.rowLayout())
        return rowsFit(tif, page, *layout) ? Ok : InvalidParameter;
    // TIFFRGBAImageOK writes its reason into a buffer that it expects to hold 1024 characters.
    char message[1024] = {};
    return TIFFRGBAImageOK(tif, message) ? Ok : UnknownImageFormat;
}

// How far a reader got: its status, and how many rows from the top it wrote.
struct RowsRead {
    Status status;
    uint32_t rows;
};

// Reads rows until the data ends; a file cut short keeps the rows that arrived. Each row is blank
// before libtiff reads it, so a row it fails in keeps what it wrote and nothing else.
RowsRead readScanlines(TIFF* tif, const PageLayout& page, const TiffLayout& layout, Bitmap& image) {
    const bool widened = layout.rows == TiffLayout::Rows::Widened;
    std::vector<BYTE> scratch(widened ? static_cast<std::size_t>(TIFFScanlineSize64(tif)) : 0);
    for (uint32_t y = 0; y < page.height; ++y) {
        BYTE* target = image.row(y);
        std::memset(target, 0, static_cast<std::size_t>(image.stride()));
        BYTE* buffer = widened ? scratch.data() : target;
        // The failed row counts as written, because libtiff may have filled part of it: a failure
        // at row 5 returns 6 rows. A failure at row 0 is an error, since nothing useful arrived.
        if (TIFFReadScanline(tif, buffer, y, 0) < 0)
            return {y == 0 ? GenericError : Ok, y + 1};
        // For a stored row, buffer and target are the same memory, so unpack must be able to work
        // in place.
        layout.unpack(buffer, page.width, target);
    }
    return {Ok, page.height};
}

// Without the tag libtiff reports the largest 32-bit number, which the minimum turns into one
// strip for the whole page. A stored 0 stays 0, and readsWholeStrips refuses it before anything
// steps by it.
uint32_t rowsPerStrip(TIFF* tif, const PageLayout& page) {
    uint32_t rows = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    return std::min(rows, page.height);
}

// Whether every strip is stored uncompressed and holds exactly its rows: then a strip read whole is
// what its rows read one by one would give, a strip cut short fails at its first row either way,
// and libtiff reads it straight into our buffer instead of copying each row out of its own.
bool readsWholeStrips(TIFF* tif, const PageLayout& page) {
    const uint32_t rows = rowsPerStrip(tif, page);
    if (page.compression != COMPRESSION_NONE || rows == 0 || TIFFStripSize64(tif) > kMaxStripBuffer)
        return false;
    tstrip_t strip = 0;
    // The last strip may be shorter: 100 rows in strips of 30 are checked as 30, 30, 30 and 10.
    // Stepping by the rows left also keeps y from passing the height.
    for (uint32_t y = 0; y < page.height; y += std::min(rows, page.height - y), ++strip)
        if (TIFFGetStrileByteCount(tif, strip) != TIFFVStripSize64(tif, std::min(rows, page.height - y)))
            return false;
    return true;
}

// Reads whole strips into one buffer and unpacks their rows; a file cut short keeps the strips that
// arrived, as reading row by row would.
RowsRead readStrips(TIFF* tif, const PageLayout& page, const TiffLayout& layout, Bitmap& image) {
    // Relies on readsWholeStrips having accepted the page: rows is then not 0 and the strip buffer
    // is bounded.
    const uint32_t rows = rowsPerStrip(tif, page);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    std::vector<BYTE> strip(static_cast<std::size_t>(TIFFStripSize(tif)));
    tstrip_t index = 0;
    for (uint32_t y = 0; y < page.height; ++index) {
        const uint32_t count = std::min(rows, page.height - y);
        // A short strip is dropped whole, so y is the number of rows already unpacked. If the
        // fourth strip of 30 rows fails, 90 rows are kept.
        if (TIFFReadEncodedStrip(tif, index, strip.data(), static_cast<tmsize_t>(strip.size())) !=
            scanline * count)
            return {y == 0 ? GenericError : Ok, y};
        for (uint32_t row = 0; row < count; ++row, ++y)
            layout.unpack(&strip[static_cast<std::size_t>(scanline) * row], page.width, image.row(y));
    }
    return {Ok, page.height};
}

RowsRead readRows(TIFF* tif, const PageLayout& page, const TiffLayout& layout, Bitmap& image) {
    return readsWholeStrips(tif, page) ? readStrips(tif, page, layout, image)
                                       : readScanlines(tif, page, layout, image);
}

// Takes the pages that have no row layout, such as tiled ones. It needs a second buffer of 4 bytes
// per pixel for the whole page beside the bitmap.
RowsRead readRgba(TIFF* tif, const PageLayout& page, Bitmap& image) {
    std::vector<uint32_t> raster(std::size_t{page.width} * page.height);
    // The last argument, 0, lets libtiff carry on after a read error, so a damaged page can still
    // yield the parts that could be read.
    if (!TIFFReadRGBAImageOriented(tif, page.width, page.height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return {GenericError, 0};
    // libtiff hands back premultiplied red, green, blue, alpha packed into 32 bits.
    const PixelConverter unpremultiplied(PixelFormat32bppPARGB, {});
    std::vector<BYTE> bgra(std::size_t{page.width} * 4);
    for (uint32_t y = 0; y < page.height; ++y) {
        const uint32_t* source = &raster[std::size_t{y} * page.width];
        for (uint32_t x = 0; x < page.width; ++x) {
            bgra[4 * x] = static_cast<BYTE>(TIFFGetB(source[x]));
            bgra[4 * x + 1] = static_cast<BYTE>(TIFFGetG(source[x]));
            bgra[4 * x + 2] = static_cast<BYTE>(TIFFGetR(source[x]));
            bgra[4 * x + 3] = static_cast<BYTE>(TIFFGetA(source[x]));
        }
        unpremultiplied.convert(bgra.data(), 0, page.width, image.format(), image.row(y));
    }
    return {Ok, page.height};
}

// Shares ownership of the file, so the pixels can still be read after probe has returned and
// closed its own handle. The layout is the one the bitmap was created from.
class TiffDeferredDecoder final : public DeferredDecoder {
public:
    TiffDeferredDecoder(std::shared_ptr<const FileSource> file, const PageLayout& page)
        : file_(std::move(file)), page_(page) {}

    Status decodeInto(Bitmap& target) const override {
        TiffErrors errors;
        TiffStream stream(file_);
        const TiffHandle tif = openTiff(stream, errors);
        // The file is read again: it must still describe the page that was opened.
        if (!tif || !(PageLayout::read(tif.get()) == page_) || checkReadable(tif.get(), page_) != Ok)
            return GenericError;
        const TiffLayout* layout = page_.rowLayout();
        const RowsRead read =
            layout ? readRows(tif.get(), page_, *layout, target) : readRgba(tif.get(), page_, target);
        // Rows below the last one read are blanked, so a file cut short shows empty rows there. A
        // failed read leaves the target as it is.
        if (read.status == Ok)
            target.blankUnwritten(read.rows);
        return read.status;
    }

    bool writesEveryByte() const override { return true; }

private:
    std::shared_ptr<const FileSource> file_;
    PageLayout page_;
};

// Returns 0 for a compression that cannot be used, which is no TIFF compression tag, as
// COMPRESSION_NONE is 1. The CCITT schemes code black and white only, so they need a 1-bit layout.
// Without a request the choice is LZW.
uint16_t compressionTag(std::optional<EncoderValue> requested, bool bilevel) {
    switch (requested.value_or(EncoderValueCompressionLZW)) {
    case EncoderValueCompressionNone:
        return COMPRESSION_NONE;
    case EncoderValueCompressionCCITT3:
        return bilevel ? COMPRESSION_CCITTFAX3 : 0;
    case EncoderValueCompressionCCITT4:
        return bilevel ? COMPRESSION_CCITTFAX4 : 0;
    case EncoderValueCompressionRle:
        return COMPRESSION_PACKBITS;
    case EncoderValueCompressionLZW:
        return COMPRESSION_LZW;
    default:
        return 0;
    }
}

// libtiff copies 1 << bitsPerSample entries from each array, so the arrays have that size even for
// a shorter palette, whose missing entries become black. Multiplying by 257 spreads 255 to 65535,
// and colormapOf maps the levels back exactly.
void writeColormap(TIFF* tif, const TiffLayout& layout, const std::vector<ARGB>& palette) {
    const std::size_t count = std::size_t{1} << layout.bitsPerSample;
    std::vector<uint16_t> red(count), green(count), blue(count);
    for (std::size_t i = 0; i < count && i < palette.size(); ++i) {
        red[i] = static_cast<uint16_t>(((palette[i] >> 16) & 0xFF) * 257);
        green[i] = static_cast<uint16_t>(((palette[i] >> 8) & 0xFF) * 257);
        blue[i] = static_cast<uint16_t>((palette[i] & 0xFF) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// The order matters: libtiff needs the sample count before it accepts the extra sample, and the
// bits per sample before it can tell how long the colour map is.
void writeTags(TIFF* tif, const Bitmap& image, const TiffLayout& layout, uint16_t compression) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width());
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height());
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    const uint16_t photometric = layout.photometric(image.palette());
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (layout.extraSample != EXTRASAMPLE_UNSPECIFIED)
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &layout.extraSample);
    if (photometric == PHOTOMETRIC_PALETTE)
        writeColormap(tif, layout, image.palette());
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, image.dpiX());
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, image.dpiY());
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Comes last because libtiff works out the default from the row size, which depends on the
    // width and sample tags set above.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
}

// Rows in the file's sample order: red first, where the bitmap stores blue first.
void fileOrderRow(const BYTE* source, const TiffLayout& layout, UINT width, BYTE* target) {
    const std::size_t bytesPerPixel = layout.samplesPerPixel;
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = source + x * bytesPerPixel;
        BYTE* q = target + x * bytesPerPixel;
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        if (bytesPerPixel == 4)
            q[3] = p[3];
    }
}

Status writeRows(TIFF* tif, const Bitmap& image, const TiffLayout& layout) {
    const PixelConverter converter(image.format(), image.palette());
    const bool reorder = layout.colour == TiffLayout::Colour::Rgb;
    // A row goes out untouched if the bitmap already has the layout's format and is not RGB.
    // Otherwise it is converted, reordered or both; a bitmap in the layout's own RGB format skips
    // the conversion and just has red and blue swapped.
    const bool direct = image.format() == layout.format && !reorder;
    std::vector<BYTE> converted(direct ? 0 : std::size_t{image.width()} * 4);
    std::vector<BYTE> ordered(reorder ? std::size_t{image.width()} * 4 : 0);
    for (UINT y = 0; y < image.height(); ++y) {
        const BYTE* row = image.row(y);
        if (!direct && image.format() != layout.format) {
            converter.convert(row, 0, image.width(), layout.format, converted.data());
            row = converted.data();
        }
        if (reorder) {
            fileOrderRow(row, layout, image.width(), ordered.data());
            row = ordered.data();
        }
        // libtiff's scan-line writer takes a mutable buffer but does not change it.
        if (TIFFWriteScanline(tif, const_cast<BYTE*>(row), y, 0) < 0)
            return Win32Error;
    }
    return Ok;
}

} // namespace

bool TiffCodec::matches(std::span<const BYTE> head) {
    if (head.size() < 4)
        return false;
    // The number 42 or 43 is stored in the file's own byte order, so its zero byte comes second
    // after II and first after MM.
    return (head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
           (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43));
}

Status TiffCodec::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    TiffErrors errors;
    TiffStream stream(file);
    const TiffHandle tif = openTiff(stream, errors);
    if (!tif)
        return errors.failed ? GenericError : OutOfMemory;
    const auto pages = countPages(*file);
    // libtiff can report an error and still return a handle, so the flag is checked even though
    // opening succeeded.
    if (errors.failed || !pages || *pages == 0)
        return GenericError;
    const PageLayout page = PageLayout::read(tif.get());
    // The size is checked before checkReadable works out row lengths from it and before a bitmap
    // is made.
    if (!ImageLimits::acceptable(page.width, page.height))
        return InvalidParameter;
    if (const Status readable = checkReadable(tif.get(), page); readable != Ok)
        return readable;
    std::unique_ptr<Bitmap> image;
    const Status status = Bitmap::deferred(page.width, page.height, page.format(),
                                           std::make_shared<TiffDeferredDecoder>(file, page), image);
    if (status != Ok)
        return status;
    // The palette and resolution are set now because the deferred decoder delivers nothing but
    // pixels.
    setPalette(tif.get(), page, *image);
    setResolution(tif.get(), *image);
    image->setFrames(FrameDimensionPage, *pages);
    out = std::move(image);
    return Ok;
}

Status TiffCodec::encode(Bitmap& image, const EncoderOptions& options, Bytes& out) {
    const TiffLayout& layout = TiffLayout::forWriting(image.format(), image.palette());
    const uint16_t compression = compressionTag(options.compression, layout.bitsPerSample == 1);
    if (compression == 0)
        return InvalidParameter;
    // Collects the file apart from out, which is replaced only on success.
    Bytes encoded;
    TiffErrors errors;
    TiffStream stream(encoded);
    TiffHandle tif = openTiff(stream, errors);
    if (!tif)
        return OutOfMemory;
    writeTags(tif.get(), image, layout, compression);
    Status status = writeRows(tif.get(), image, layout);
    if (status == Ok && !TIFFWriteDirectory(tif.get()))
        status = Win32Error;
    // Closing may still write to the stream and report errors, so it has to happen before
    // errors.failed is checked and encoded is moved out.
    tif.reset();
    if (status == Ok && errors.failed)
        status = GenericError;
    if (status == Ok)
        out = std::move(encoded);
    return status;
}

} // namespace orl::gdiplus
