/*
 * Decodes one frame of a TIFF through libtiff into 32-bit RGBA pixels and hands them on as packed
 * rows for a qpdf pipeline or as a single grey raster. Describe has to run before WriteRows,
 * because WriteRows takes the number of bytes per pixel from the colour that Describe stored in
 * the image. The three entry points share no open file: a call opens the TIFF anew and selects the
 * frame by its number.
 */
#include "TiffFrameImage.h"

#include "PageError.h"
#include "TiffReader.h"

#include <qpdf/Pipeline.hh>

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace orl {

namespace {

// The largest frame decoded: an A3 page at 600 dpi with room to spare, 4 bytes a pixel.
constexpr std::uint64_t kMaxPixels = 100'000'000;

void selectFrame(const TiffReader& reader, const PageImage& image) {
    if (!TIFFSetDirectory(reader.Handle(), static_cast<tdir_t>(image.frame)))
        throw PageError(image.file, reader.Error("frame " + std::to_string(image.frame + 1) + " cannot be read"));
}

// The preset 0xFFFF matches neither grey kind, so a frame without a photometric tag counts as RGB.
// So does a palette frame, which has one sample but decodes to colours.
bool isGrey(TIFF* tiff) {
    std::uint16_t samples = 1, photometric = 0xFFFF;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    return samples == 1 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
}

// The frame's pixels, top row first, as libtiff's RGBA reader gives them.
std::vector<std::uint32_t> decoded(const PageImage& image) {
    const TiffReader reader(image.file);
    selectFrame(reader, image);
    // Checked before the buffer is allocated, and multiplied in 64 bits so that large sizes cannot
    // wrap: 10000 x 10000 just passes, 10001 x 10000 throws.
    if (std::uint64_t{image.width} * image.height > kMaxPixels)
        throw PageError(image.file, "frame " + std::to_string(image.frame + 1) + " is too large");
    std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
    if (!TIFFReadRGBAImageOriented(reader.Handle(), image.width, image.height, pixels.data(), ORIENTATION_TOPLEFT, 0))
        throw PageError(image.file, reader.Error("frame " + std::to_string(image.frame + 1) + " cannot be decoded"));
    return pixels;
}

} // namespace

void TiffFrameImage::Describe(PageImage& image) {
    const TiffReader reader(image.file);
    selectFrame(reader, image);
    image.encoding = PageImage::Encoding::Decoded;
    image.colour = isGrey(reader.Handle()) ? PageImage::Colour::Grey : PageImage::Colour::Rgb;
    image.bitsPerComponent = 8;
}

void TiffFrameImage::WriteRows(const PageImage& image, Pipeline& out) {
    const std::vector<std::uint32_t> pixels = decoded(image);
    const bool grey = image.colour == PageImage::Colour::Grey;
    std::vector<unsigned char> row(std::size_t{image.width} * (grey ? 1 : 3));
    for (unsigned y = 0; y < image.height; ++y) {
        const std::uint32_t* source = pixels.data() + std::size_t{y} * image.width;
        for (std::size_t x = 0; x < image.width; ++x) {
            if (grey) {
                // A grey frame decodes to equal red, green and blue, so red alone is the grey
                // value.
                row[x] = static_cast<unsigned char>(TIFFGetR(source[x]));
            } else {
                row[3 * x] = static_cast<unsigned char>(TIFFGetR(source[x]));
                row[3 * x + 1] = static_cast<unsigned char>(TIFFGetG(source[x]));
                row[3 * x + 2] = static_cast<unsigned char>(TIFFGetB(source[x]));
            }
        }
        out.write(row.data(), row.size());
    }
}

GreyRaster TiffFrameImage::Grey(const PageImage& image) {
    const std::vector<std::uint32_t> pixels = decoded(image);
    GreyRaster raster{static_cast<int>(image.width), static_cast<int>(image.height),
                      image.dpiX > 0 ? image.dpiX : GreyRaster::kAssumedDpi, {}};
    raster.pixels.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), raster.pixels.begin(), [](std::uint32_t pixel) {
        // The weights add up to 1000, so the result fits a byte: white gives 255, pure red 299 *
        // 255 / 1000 = 76.
        return static_cast<std::uint8_t>((299 * TIFFGetR(pixel) + 587 * TIFFGetG(pixel) + 114 * TIFFGetB(pixel)) / 1000);
    });
    return raster;
}

} // namespace orl
