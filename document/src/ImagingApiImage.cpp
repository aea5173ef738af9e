/*
 * Reads an image file through GDI+ in two separate passes. The first settles size, resolution,
 * colour, bit depth, palette and inversion in a PageImage. The second opens the file again and
 * sends its pixels to a qpdf pipeline row by row. No handle is kept between them: the PageImage
 * carries the decisions over, and the pixel format requested in the second pass is derived from
 * it. So description must come first, and its colour and depth must not be altered before the rows
 * are written.
 */
#include "ImagingApiImage.h"

#include "ImageHandle.h"
#include "PageError.h"

#include <base/Utf8Text.h>
#include <gdiplus/GdiPlusFlat.h>

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <memory>
#include <vector>

namespace orl {

namespace {

using namespace Gdiplus;

std::string reasonOf(Status status) {
    switch (status) {
    case FileNotFound:
    case AccessDenied:
    case Win32Error:
        return "cannot be opened";
    case UnknownImageFormat:
        return "not an image file that can be read";
    case OutOfMemory:
    case ValueOverflow:
        return "the image is too large";
    case GenericError:
        return "the image data is damaged or of a kind that cannot be decoded";
    default:
        return "the image cannot be decoded (imaging API status " + std::to_string(status) + ")";
    }
}

// GDI+ takes UTF-16 names, so the UTF-8 path is converted first, and a path that does not convert
// is reported before GDI+ is asked.
ImageHandle load(const std::string& file) {
    const auto name = Utf8Text::ToUtf16(file);
    if (!name)
        throw PageError(file, "the file name is not valid UTF-8");
    GpImage* image = nullptr;
    const Status status = GdipLoadImageFromFile(reinterpret_cast<const WCHAR*>(name->c_str()), &image);
    if (status != Ok)
        throw PageError(file, reasonOf(status));
    return ImageHandle(image);
}

// An empty result stands for no palette or a failed query, and Describe then falls back to RGB.
std::vector<ARGB> paletteOf(GpImage* image) {
    INT size = 0;
    if (GdipGetImagePaletteSize(image, &size) != Ok || size < static_cast<INT>(sizeof(ColorPalette)))
        return {};
    // The size is in bytes and counts the header too, and ColorPalette declares just one entry, so
    // a raw buffer holds the variable tail: 16 colours take 8 + 16 * 4 = 72 bytes.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(bytes.data());
    if (GdipGetImagePalette(image, palette, size) != Ok)
        return {};
    return std::vector<ARGB>(palette->Entries, palette->Entries + palette->Count);
}

// Entry i must be the grey i * 255 / (count - 1), alpha ignored: with 16 entries the step is 17,
// so entry 5 must be 0x555555. A single entry is refused first, as it would divide by zero.
bool isGreyRamp(const std::vector<ARGB>& palette) {
    const std::size_t count = palette.size();
    if (count < 2)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const ARGB level = static_cast<ARGB>(i * 255 / (count - 1));
        if ((palette[i] & 0xFFFFFF) != (level << 16 | level << 8 | level))
            return false;
    }
    return true;
}

bool isReversedGreyRamp(std::vector<ARGB> palette) {
    std::reverse(palette.begin(), palette.end());
    return isGreyRamp(palette);
}

// Grey when the palette is black to white (or white to black, inverted); the palette's colours
// otherwise.
void describeIndexed(const std::vector<ARGB>& palette, unsigned bits, PageImage& image) {
    image.bitsPerComponent = bits;
    // The ramp must fill the whole depth, since a grey sample is read against the full range: in
    // an 8-bit image with a 100-entry ramp, sample 99 means white but would show as 99/255.
    if (palette.size() == (1u << bits) && (isGreyRamp(palette) || isReversedGreyRamp(palette))) {
        image.colour = PageImage::Colour::Grey;
        image.inverted = !isGreyRamp(palette);
        if (bits == 1) {
            // G4 codes 0 bits as white runs: black 0 bits decode right only when marked BlackIs1.
            image.encoding = PageImage::Encoding::DecodedG4;
            // A black, white palette thus ends with inverted true, and a white, black one with
            // false, the opposite of what 4 and 8 bits get.
            image.inverted = !image.inverted;
        }
        return;
    }
    image.colour = PageImage::Colour::Indexed;
    // Three bytes an entry in red, green, blue order, alpha dropped: 0xFF102030 becomes 10 20 30.
    for (const ARGB colour : palette) {
        image.palette.push_back(static_cast<std::uint8_t>(colour >> 16));
        image.palette.push_back(static_cast<std::uint8_t>(colour >> 8));
        image.palette.push_back(static_cast<std::uint8_t>(colour));
    }
}

// The pixel format the rows are locked in: indexed formats as they are, the rest as 8-bit RGB.
PixelFormat lockFormatOf(const PageImage& image) {
    if (image.colour == PageImage::Colour::Rgb)
        return PixelFormat24bppRGB;
    switch (image.bitsPerComponent) {
    case 1:
        return PixelFormat1bppIndexed;
    case 4:
        return PixelFormat4bppIndexed;
    // Describe gives grey and indexed pages 1, 4 or 8 bits, so 8 is what remains here.
    default:
        return PixelFormat8bppIndexed;
    }
}

// Keeps the pixels locked while rows are read. It does not own the image, which must outlive it
// because the destructor unlocks through it. When the constructor throws, the destructor does not
// run, so a failed lock is never unlocked.
class LockedBits {
public:
    LockedBits(GpImage* image, const PageImage& page) : m_bitmap(static_cast<GpBitmap*>(image)) {
        const GpRect all{0, 0, static_cast<INT>(page.width), static_cast<INT>(page.height)};
        const Status status = GdipBitmapLockBits(m_bitmap, &all, ImageLockModeRead, lockFormatOf(page), &m_data);
        if (status != Ok)
            throw PageError(page.file, reasonOf(status));
    }
    ~LockedBits() { GdipBitmapUnlockBits(m_bitmap, &m_data); }
    LockedBits(const LockedBits&) = delete;
    LockedBits& operator=(const LockedBits&) = delete;

    const std::uint8_t* Row(unsigned y) const {
        // Stride is signed and may be negative for rows stored bottom-up. The cast keeps the
        // product signed; unsigned times int would wrap.
        return static_cast<const std::uint8_t*>(m_data.Scan0) + static_cast<std::ptrdiff_t>(y) * m_data.Stride;
    }

private:
    GpBitmap* m_bitmap;
    BitmapData m_data{};
};

} // namespace

void ImagingApiImage::Describe(PageImage& image) {
    const ImageHandle handle = load(image.file);
    UINT width = 0, height = 0;
    REAL dpiX = 0, dpiY = 0;
    PixelFormat format = PixelFormatUndefined;
    GdipGetImageWidth(handle.get(), &width);
    GdipGetImageHeight(handle.get(), &height);
    GdipGetImageHorizontalResolution(handle.get(), &dpiX);
    GdipGetImageVerticalResolution(handle.get(), &dpiY);
    GdipGetImagePixelFormat(handle.get(), &format);
    if (width == 0 || height == 0)
        throw PageError(image.file, "the image has no pixels");
    image.encoding = PageImage::Encoding::Decoded;
    image.width = width;
    image.height = height;
    image.dpiX = dpiX;
    image.dpiY = dpiY;
    // describeIndexed appends to the palette and leaves inverted alone for indexed colour, so
    // values from an earlier description must go first.
    image.palette.clear();
    image.inverted = false;
    const auto palette = paletteOf(handle.get());
    const unsigned bits = GetPixelFormatSize(format);
    // Whatever fails this test, such as a true-colour image or a palette larger than its depth
    // allows, is described as 8-bit RGB, and GDI+ converts it when the bits are locked.
    if (IsIndexedPixelFormat(format) && (bits == 1 || bits == 4 || bits == 8) && !palette.empty() &&
        palette.size() <= (1u << bits)) {
        describeIndexed(palette, bits, image);
    } else {
        image.colour = PageImage::Colour::Rgb;
        image.bitsPerComponent = 8;
    }
}

void ImagingApiImage::WriteRows(const PageImage& image, Pipeline& out) {
    const ImageHandle handle = load(image.file);
    UINT width = 0, height = 0;
    GdipGetImageWidth(handle.get(), &width);
    GdipGetImageHeight(handle.get(), &height);
    // The lock rectangle comes from the described size and the row length from the reloaded one,
    // so the two must agree.
    if (width != image.width || height != image.height)
        throw PageError(image.file, "the file changed while the document was written");
    const LockedBits bits(handle.get(), image);
    const bool rgb = image.colour == PageImage::Colour::Rgb;
    // Rows go out without the padding GDI+ adds to reach a multiple of 4 bytes: a 1-bit row of
    // 1001 pixels is (1001 + 7) / 8 = 126 bytes, though its stride is 128.
    const std::size_t rowBytes = rgb ? std::size_t{width} * 3 : (std::size_t{width} * image.bitsPerComponent + 7) / 8;
    std::vector<unsigned char> row(rowBytes);
    for (unsigned y = 0; y < height; ++y) {
        const std::uint8_t* source = bits.Row(y);
        if (rgb) {
            // The imaging API keeps blue, green, red; PDF wants red, green, blue.
            for (std::size_t x = 0; x < width; ++x) {
                row[3 * x] = source[3 * x + 2];
                row[3 * x + 1] = source[3 * x + 1];
                row[3 * x + 2] = source[3 * x];
            }
        } else {
            // Both GDI+ and PDF put the leftmost pixel in the highest bits, so packed samples need
            // no reordering.
            std::copy(source, source + rowBytes, row.begin());
        }
        out.write(row.data(), row.size());
    }
}

} // namespace orl
