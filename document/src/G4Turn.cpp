/*
 * Turns a single-page G4 TIFF and returns the new TIFF file as bytes; the source file is only
 * read. readPage decodes the pixels and collects the facts to keep, BilevelTurn turns the pixels,
 * and writePage compresses them again in a memory file. Failures to decode or compress are thrown
 * as PageError naming the source file.
 */
#include "G4Turn.h"

#include "BilevelTurn.h"
#include "PageError.h"
#include "QuietTiff.h"
#include "TiffReader.h"

#include <base/FileDescriptor.h>

#include <tiffio.h>

#include <cerrno>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace orl {

namespace {

// Far beyond a page at 1200 dpi; a larger header is not a page the station wrote.
constexpr std::uint32_t kLargestSide = 1 << 16;

// What the turned file keeps of the page besides its pixels.
struct PageFacts {
    // These defaults remain when the page lacks the tag, since TIFFGetField leaves its argument
    // alone then. A resolution of 0 means that none is known.
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t resolutionUnit = RESUNIT_INCH;
    float xResolution = 0;
    float yResolution = 0;
};

BilevelImage readPage(const std::string& file, PageFacts& facts) {
    TiffReader reader(file);
    TIFF* tiff = reader.Handle();
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_CCITTFAX4 || bits != 1 || samples != 1 || TIFFIsTiled(tiff))
        throw PageError(file, "only JPEG and CCITT G4 pages are turned");
    // Only the first directory is read, so the other pages would be missing from the turned file.
    if (TIFFNumberOfDirectories(tiff) != 1)
        throw PageError(file, "a TIFF file of several pages is not turned");
    // Bounds the allocation below: at the largest size a row takes 8192 bytes and the page 512
    // MiB.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        throw PageError(file, "the TIFF file's page size is damaged");
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &facts.resolutionUnit);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &facts.xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &facts.yResolution);
    BilevelImage image{width, height, {}};
    image.bits.resize(image.Stride() * height);
    // Rows are read in order because G4 codes each row against the one above it.
    for (std::uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tiff, &image.bits[image.Stride() * y], y, 0) < 0 || reader.TakeError())
            throw PageError(file, reader.Error("the G4 data is damaged"));
    return image;
}

// Returns the whole file, or an empty string if a read fails, which writePage treats as a failure.
// Reading at explicit offsets matters: a duplicated descriptor shares its file position with the
// original, and libtiff has moved it.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? bytes : std::string();
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

std::string writePage(const std::string& file, const BilevelImage& image, const PageFacts& facts) {
    const FileDescriptor memory(::memfd_create("orl-turn", MFD_CLOEXEC));
    // libtiff closes the descriptor it is given; `memory` stays for reading the result back.
    const int handed = memory ? ::dup(memory.get()) : -1;
    TIFF* tiff = QuietTiff::Open(handed, "w");
    if (!tiff) {
        if (handed >= 0)
            ::close(handed);
        throw PageError(file, "the turned page cannot be compressed");
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    // The bits are written back as they were decoded, so the page's own photometric value must go
    // with them; another one could swap black and white.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, facts.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.height);
    // Written only when both are known; otherwise the turned file carries no resolution at all.
    if (facts.xResolution > 0 && facts.yResolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, facts.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, facts.yResolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, facts.resolutionUnit);
    }
    // The strip is encoded in one call, which works because BilevelImage packs its rows as TIFF
    // does: most significant bit first, padded to whole bytes. The directory has to follow, as it
    // records where the strip lies.
    const bool written =
        TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(image.bits.data()),
                              static_cast<tmsize_t>(image.bits.size())) >= 0 &&
        TIFFWriteDirectory(tiff) != 0;
    // Closed before the result is read back, and on failure too, so the handle is released before
    // the throw below.
    TIFFClose(tiff);
    std::string bytes = written ? readAll(memory.get()) : std::string();
    if (bytes.empty())
        throw PageError(file, "the turned page cannot be compressed");
    return bytes;
}

} // namespace

std::string G4Turn::Turned(const std::string& file, unsigned quarterTurns) {
    PageFacts facts;
    const BilevelImage page = readPage(file, facts);
    // A quarter turn exchanges the axes: a page of 300 by 200 dpi becomes 200 by 300. A half turn
    // leaves them as they are.
    if (quarterTurns % 2 == 1)
        std::swap(facts.xResolution, facts.yResolution);
    return writePage(file, BilevelTurn::Turned(page, quarterTurns), facts);
}

} // namespace orl
