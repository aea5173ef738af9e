/*
 * Writes one page through libtiff on a duplicate of the caller's descriptor. begin opens the file
 * and sets the tags, then rows arrive from top to bottom by writeRow or writeStrip, and finish
 * checks the count, flushes and closes. m_rows is both the next row's position and the measure of
 * completeness. Once m_failed is set, by the error handler or a failed write, the later steps
 * return false.
 */
#include "TiffPageWriter.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace twscan {

namespace {

// Uncompressed strips of about this size keep the number of write calls low.
constexpr std::uint32_t kStripBytes = 256 * 1024;

// Adds its own lifetime to the sum, so time spent in calls that return early counts as well.
class BusyTimer {
public:
    explicit BusyTimer(std::chrono::steady_clock::duration& sum)
        : m_sum(sum), m_start(std::chrono::steady_clock::now()) {}
    ~BusyTimer() { m_sum += std::chrono::steady_clock::now() - m_start; }

private:
    std::chrono::steady_clock::duration& m_sum;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace

TiffPageWriter::~TiffPageWriter() {
    // Closes a page given up before finish succeeded; finish clears the pointer, so nothing is
    // closed twice.
    if (m_tiff)
        TIFFClose(m_tiff);
}

int TiffPageWriter::onTiffError(TIFF*, void* self, const char*, const char*, va_list) {
    static_cast<TiffPageWriter*>(self)->m_failed = true;
    // The result 1 tells libtiff the error is dealt with, which keeps its global handler from
    // running too.
    return 1;
}

bool TiffPageWriter::begin(PageKind kind, std::uint32_t width, std::optional<std::uint32_t> height,
                           double xDpi, double yDpi) {
    BusyTimer timer(m_busy);
    // A zero width has no rows to write and would reach the division by rowBytes below.
    if (m_tiff || width == 0)
        return false;
    // libtiff closes the descriptor it is given; the caller's stays open to put the file in place.
    const int tiffFd = ::dup(m_fd);
    if (tiffFd < 0)
        return false;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffPageWriter::onTiffError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(
        options, [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
    m_tiff = TIFFFdOpenExt(tiffFd, "page", "w", options);
    TIFFOpenOptionsFree(options);
    // libtiff takes over the duplicate only when opening succeeds, so it is closed here otherwise.
    if (!m_tiff) {
        ::close(tiffFd);
        return false;
    }
    const bool bilevel = kind == PageKind::Bilevel;
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, width);
    if (height)
        TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, *height);
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, kind == PageKind::Colour ? 3 : 1);
    TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC,
                 bilevel                  ? PHOTOMETRIC_MINISWHITE
                 : kind == PageKind::Grey ? PHOTOMETRIC_MINISBLACK
                                          : PHOTOMETRIC_RGB);
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_NONE);
    // A G4 page is one strip; its height may still grow.
    const std::uint32_t rowBytes = pageRowBytes(kind, width);
    // Rows of 2480 bytes give 262144 / 2480 = 105 per strip; a row longer than the strip size
    // would give 0, hence the minimum of 1.
    const std::uint32_t rowsPerStrip =
        bilevel ? UINT32_MAX : std::max<std::uint32_t>(1, kStripBytes / rowBytes);
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    m_rowBytes = rowBytes;
    m_kind = kind;
    m_width = width;
    m_height = height;
    // Stays 0 for bilevel pages, as writeStrip passes bytes on unencoded, and for unknown heights,
    // where a short last strip could not be recognised.
    m_stripRows = !bilevel && height ? rowsPerStrip : 0;
    if (xDpi > 0 && yDpi > 0) {
        TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
        TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
    }
    // The results of TIFFSetField are not looked at one by one; an error it reports reaches
    // m_failed through the handler.
    return !m_failed;
}

bool TiffPageWriter::writeRow(const std::uint8_t* row) {
    BusyTimer timer(m_busy);
    if (!m_tiff || m_failed)
        return false;
    // libtiff does not change the row; its interface is not const.
    if (TIFFWriteScanline(m_tiff, const_cast<std::uint8_t*>(row), m_rows, 0) != 1) {
        m_failed = true;
        return false;
    }
    ++m_rows;
    return true;
}

bool TiffPageWriter::writeStrip(const std::uint8_t* rows, std::uint32_t count) {
    BusyTimer timer(m_busy);
    // A strip must start on a strip boundary and be full or end the page exactly. With 105 rows
    // per strip and 3508 in all, 33 full strips make 3465 and the last has 43. The test for 0
    // comes first: it guards the modulo and ensures that m_height is set.
    if (!m_tiff || m_failed || m_stripRows == 0 || m_rows % m_stripRows != 0 ||
        (count != m_stripRows && m_rows + count != *m_height) || m_rows + count > *m_height)
        return false;
    const tmsize_t bytes = static_cast<tmsize_t>(count) * m_rowBytes;
    // libtiff does not change the data; its interface is not const.
    if (TIFFWriteRawStrip(m_tiff, m_rows / m_stripRows, const_cast<std::uint8_t*>(rows), bytes) != bytes) {
        m_failed = true;
        return false;
    }
    m_rows += count;
    return true;
}

bool TiffPageWriter::finish() {
    BusyTimer timer(m_busy);
    if (!m_tiff || m_failed || m_rows == 0 || (m_height && m_rows != *m_height))
        return false;
    // Flushes before closing because TIFFClose returns no result. m_failed is read after the
    // flush, which may have set it.
    const bool flushed = TIFFFlush(m_tiff) == 1 && !m_failed;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    return flushed;
}

} // namespace twscan
