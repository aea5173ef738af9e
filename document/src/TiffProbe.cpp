/*
 * Walks the chain of directories in a TIFF and builds one PageImage per frame, with its size and,
 * where the file gives a usable one, its resolution. A frame whose data is a single G4 strip also
 * gets the place of that strip in the file, so that its bytes can be copied without decoding.
 * Other frames keep PageImage's defaults for encoding and colour. The reader's error flag is what
 * tells the normal end of the chain from a broken one.
 */
#include "TiffProbe.h"

#include "PageError.h"
#include "TiffReader.h"

#include <tiffio.h>

namespace orl {

namespace {

// More frames than any scanned document has: a directory chain longer than this is taken as hostile.
constexpr unsigned kMaxFrames = 10000;

// T must be the exact type libtiff stores for the tag, since the value is written through an
// untyped variadic pointer.
template <class T> T field(TIFF* tiff, ttag_t tag, T fallback) {
    T value{};
    return TIFFGetField(tiff, tag, &value) ? value : fallback;
}

// For tags that libtiff has a default for; photometric has none, so it is read with field()
// instead.
template <class T> T fieldDefaulted(TIFF* tiff, ttag_t tag) {
    T value{};
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// Leaves the image's resolution as it was unless both values are positive and have a unit. Written
// as !(x > 0), the test also rejects NaN. A file in centimetres is converted: 100 pixels per cm
// become 254 dpi.
void setResolution(TIFF* tiff, PageImage& image) {
    float x = 0, y = 0;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y))
        return;
    const auto unit = fieldDefaulted<std::uint16_t>(tiff, TIFFTAG_RESOLUTIONUNIT);
    if (unit == RESUNIT_NONE || !(x > 0) || !(y > 0))
        return;
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    image.dpiX = x * perInch;
    image.dpiY = y * perInch;
}

// One strip is required because PageImage holds a single offset and length.
bool isSingleStripG4(TIFF* tiff) {
    const auto photometric = field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, 0xFFFF);
    return fieldDefaulted<std::uint16_t>(tiff, TIFFTAG_COMPRESSION) == COMPRESSION_CCITTFAX4 &&
           fieldDefaulted<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE) == 1 &&
           fieldDefaulted<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL) == 1 &&
           (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
           !TIFFIsTiled(tiff) && TIFFNumberOfStrips(tiff) == 1;
}

void passStripThrough(TIFF* tiff, std::uint64_t fileSize, PageImage& image) {
    int err = 0;
    const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, 0, &err);
    const std::uint64_t length = err ? 0 : TIFFGetStrileByteCountWithErr(tiff, 0, &err);
    // The offset is compared first so that the subtraction cannot wrap. In a file of 1000 bytes, a
    // strip at 900 may have 100 bytes but not 101.
    if (err || length == 0 || offset > fileSize || length > fileSize - offset)
        throw PageError(image.file, "the image data of frame " + std::to_string(image.frame + 1) +
                                        " lies outside the file (truncated?)");
    image.encoding = PageImage::Encoding::CcittG4;
    image.colour = PageImage::Colour::Grey;
    image.bitsPerComponent = 1;
    image.inverted = field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, 0) == PHOTOMETRIC_MINISBLACK;
    image.reversedBits = fieldDefaulted<std::uint16_t>(tiff, TIFFTAG_FILLORDER) == FILLORDER_LSB2MSB;
    image.offset = offset;
    image.length = length;
}

} // namespace

std::vector<PageImage> TiffProbe::Probe(const std::string& file, std::uint64_t fileSize) {
    TiffReader reader(file);
    TIFF* tiff = reader.Handle();
    std::vector<PageImage> frames;
    do {
        if (frames.size() == kMaxFrames)
            throw PageError(file, "more than " + std::to_string(kMaxFrames) + " frames");
        PageImage image;
        image.file = file;
        // Counted from 0, as TIFFSetDirectory expects; messages add 1.
        image.frame = static_cast<unsigned>(frames.size());
        image.width = field<std::uint32_t>(tiff, TIFFTAG_IMAGEWIDTH, 0);
        image.height = field<std::uint32_t>(tiff, TIFFTAG_IMAGELENGTH, 0);
        if (image.width == 0 || image.height == 0)
            throw PageError(file, reader.Error("a frame without a size"));
        setResolution(tiff, image);
        if (isSingleStripG4(tiff))
            passStripThrough(tiff, fileSize, image);
        frames.push_back(std::move(image));
        // Drops errors reported while this frame's tags were read, so that after the loop the flag
        // can come only from the last TIFFReadDirectory, which returns 0 both at the end and on
        // failure.
        reader.TakeError();
    } while (TIFFReadDirectory(tiff));
    // The chain ends without an error, or the file is damaged (a loop, a directory cut short).
    if (reader.TakeError())
        throw PageError(file, reader.Error("a damaged frame directory"));
    return frames;
}

} // namespace orl
