/*
 * Checks a page file against the kind, size and resolution announced for it, going from cheap
 * tests to costly ones. The announced numbers are bounded first, since the size limit is computed
 * from them; then come the file's size, its TIFF tags, the place of its strips and last the pixel
 * data. The first test that fails ends the check with false. libtiff reads through a separate
 * descriptor, which is closed on every path.
 */
#include "AnnouncedPage.h"

#include <tiffio.h>

#include <cmath>
#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twscan {

namespace {

// As the helper's page writer bounds them.
constexpr std::uint32_t kMaxWidth = 1 << 20;
constexpr std::uint32_t kMaxRows = 1 << 20;
// An uncompressed page of this size is larger than any scanner's bed at any resolution it offers.
constexpr std::uint64_t kMaxPageBytes = std::uint64_t{1} << 30;
// Room for the TIFF's header and directory; G4 can exceed the raw size on pathological pages.
constexpr std::uint64_t kFileOverhead = 1 << 20;

// Owns the descriptor as well as the TIFF handle: TIFFClose closes both, and when opening fails
// the constructor closes the descriptor itself. get() is then null, so callers test it before use.
class Tiff {
public:
    explicit Tiff(int fd) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        // Returning 1 marks the message as handled, so libtiff does not go on to its global
        // handlers, which print to stderr by default.
        const auto quiet = [](TIFF*, void*, const char*, const char*, va_list) { return 1; };
        TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
        // The "m" turns memory mapping off: a mapped file that shrinks while it is read would
        // raise SIGBUS, whereas a plain read just fails.
        m_tiff = TIFFFdOpenExt(fd, "page", "rm", options);
        TIFFOpenOptionsFree(options);
        if (!m_tiff)
            ::close(fd);
    }
    ~Tiff() {
        if (m_tiff)
            TIFFClose(m_tiff);
    }
    Tiff(const Tiff&) = delete;
    Tiff& operator=(const Tiff&) = delete;
    TIFF* get() const { return m_tiff; }

private:
    TIFF* m_tiff = nullptr;
};

// T must be the exact type libtiff stores for the tag, because TIFFGetField writes through an
// untyped pointer. A tag absent from the file counts as a mismatch.
template <typename T> bool fieldIs(TIFF* tiff, ttag_t tag, T expected) {
    T value{};
    return TIFFGetField(tiff, tag, &value) == 1 && value == expected;
}

// Allows one percent either way, and never less than 0.01: for 300 dpi, 297 to 303 passes.
bool resolutionIs(TIFF* tiff, ttag_t tag, double dpi) {
    float value = 0;
    return TIFFGetField(tiff, tag, &value) == 1 && std::fabs(value - dpi) <= 0.01 * std::max(1.0, dpi);
}

bool stripsInside(TIFF* tiff, std::uint64_t fileBytes, std::uint64_t& stripBytes) {
    stripBytes = 0;
    for (tstrile_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
        int error = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, s, &error);
        const std::uint64_t bytes = error ? 0 : TIFFGetStrileByteCountWithErr(tiff, s, &error);
        // Compares by subtraction because offset + bytes could wrap round in 64 bits. In a file of
        // 1000 bytes, a strip at 900 may have 100 bytes but not 101.
        if (error || offset > fileBytes || bytes > fileBytes - offset)
            return false;
        stripBytes += bytes;
    }
    return true;
}

// Row by row, so that the check takes no more memory than a row.
bool rowsDecode(TIFF* tiff, std::uint32_t rows) {
    const tmsize_t size = TIFFScanlineSize(tiff);
    if (size <= 0)
        return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size));
    for (std::uint32_t r = 0; r < rows; ++r)
        if (TIFFReadScanline(tiff, row.data(), r, 0) != 1)
            return false;
    return true;
}

} // namespace

bool AnnouncedPage::plausible() const {
    // The limits on width and rows come before the product, which keeps it far below 64-bit
    // overflow. A dpi that is not a number fails both comparisons; 0 is accepted and means that
    // matches() skips the resolution.
    return width > 0 && width <= kMaxWidth && rows > 0 && rows <= kMaxRows && dpi >= 0 && dpi <= 1e5 &&
           std::uint64_t{pageRowBytes(kind, width)} * rows <= kMaxPageBytes;
}

std::uint64_t AnnouncedPage::maxFileBytes() const {
    const std::uint64_t raw = std::uint64_t{pageRowBytes(kind, width)} * rows;
    // A bilevel page of 1,000,000 raw bytes may take 2,000,000 + 1,048,576 = 3,048,576 bytes.
    // Meaningful only for a plausible() page.
    return (kind == PageKind::Bilevel ? 2 * raw : raw) + kFileOverhead;
}

bool AnnouncedPage::matches(int file) const {
    // A description of its own: the helper shares the offset of the one it was given.
    const int own = ::open(("/proc/self/fd/" + std::to_string(file)).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (own < 0 || ::fstat(own, &info) != 0 || !plausible() ||
        static_cast<std::uint64_t>(info.st_size) > maxFileBytes()) {
        if (own >= 0)
            ::close(own);
        return false;
    }
    const Tiff tiff(own);
    TIFF* t = tiff.get();
    const bool bilevel = kind == PageKind::Bilevel;
    const std::uint16_t photometric = bilevel                  ? PHOTOMETRIC_MINISWHITE
                                      : kind == PageKind::Grey ? PHOTOMETRIC_MINISBLACK
                                                               : PHOTOMETRIC_RGB;
    std::uint64_t stripBytes = 0;
    const bool described =
        t && !TIFFIsTiled(t) && fieldIs<std::uint32_t>(t, TIFFTAG_IMAGEWIDTH, width) &&
        fieldIs<std::uint32_t>(t, TIFFTAG_IMAGELENGTH, rows) &&
        fieldIs<std::uint16_t>(t, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8) &&
        fieldIs<std::uint16_t>(t, TIFFTAG_SAMPLESPERPIXEL, kind == PageKind::Colour ? 3 : 1) &&
        fieldIs<std::uint16_t>(t, TIFFTAG_PHOTOMETRIC, photometric) &&
        fieldIs<std::uint16_t>(t, TIFFTAG_COMPRESSION, bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE) &&
        (dpi <= 0 || (resolutionIs(t, TIFFTAG_XRESOLUTION, dpi) && resolutionIs(t, TIFFTAG_YRESOLUTION, dpi))) &&
        stripsInside(t, static_cast<std::uint64_t>(info.st_size), stripBytes) && TIFFNumberOfDirectories(t) == 1;
    if (!described)
        return false;
    // Uncompressed strips hold every row; a G4 page shows it is whole by decoding.
    return bilevel ? rowsDecode(t, rows) : stripBytes == std::uint64_t{pageRowBytes(kind, width)} * rows;
}

} // namespace twscan
