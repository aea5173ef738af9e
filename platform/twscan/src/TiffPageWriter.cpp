#include "TiffPageWriter.h"

#include "PageName.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace twscan {

namespace {

namespace fs = std::filesystem;

bool numberTakenByOtherEnding(const std::string& pageName) {
    const std::optional<std::string> other = pageNameOtherEnding(pageName);
    std::error_code ignored;
    return other && fs::exists(fs::symlink_status(*other, ignored));
}

// Uncompressed strips of about this size keep the number of write calls low.
constexpr std::uint32_t kStripBytes = 256 * 1024;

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

std::unique_ptr<TiffPageWriter> TiffPageWriter::create(const std::string& pagePath) {
    if (pagePath.empty() || pagePath.back() == '/')
        return nullptr;
    std::unique_ptr<TiffPageWriter> writer(new TiffPageWriter(pagePath));
    if (!writer->m_file.Open(pagePath))
        return nullptr;
    return writer;
}

TiffPageWriter::~TiffPageWriter() {
    if (m_tiff)
        TIFFClose(m_tiff);
}

int TiffPageWriter::onTiffError(TIFF*, void* self, const char*, const char*, va_list) {
    static_cast<TiffPageWriter*>(self)->m_failed = true;
    return 1;
}

bool TiffPageWriter::begin(PageKind kind, std::uint32_t width, std::optional<std::uint32_t> height,
                           double xDpi, double yDpi) {
    BusyTimer timer(m_busy);
    if (m_tiff || width == 0)
        return false;
    // libtiff closes the descriptor it is given; the writer's own stays open to put the file in place.
    const int tiffFd = ::dup(m_file.Descriptor());
    if (tiffFd < 0)
        return false;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffPageWriter::onTiffError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(
        options, [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
    m_tiff = TIFFFdOpenExt(tiffFd, m_pagePath.c_str(), "w", options);
    TIFFOpenOptionsFree(options);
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
    const std::uint32_t rowsPerStrip =
        bilevel ? UINT32_MAX : std::max<std::uint32_t>(1, kStripBytes / rowBytes);
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    m_rowBytes = rowBytes;
    m_height = height;
    m_stripRows = !bilevel && height ? rowsPerStrip : 0;
    if (xDpi > 0 && yDpi > 0) {
        TIFFSetField(m_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(m_tiff, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
        TIFFSetField(m_tiff, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
    }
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

bool TiffPageWriter::closeFile() {
    const bool flushed = TIFFFlush(m_tiff) == 1 && !m_failed;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    return flushed;
}

std::optional<std::string> TiffPageWriter::commit(const std::string& pagePath, std::size_t nameLimit) {
    BusyTimer timer(m_busy);
    if (!m_tiff || m_failed || m_rows == 0 || (m_height && m_rows != *m_height) || m_committed)
        return std::nullopt;
    if (!closeFile())
        return std::nullopt;
    if (fs::path(pagePath).parent_path() == fs::path(m_pagePath).parent_path())
        return putInPlace(m_file, pagePath, nameLimit);
    // A page read ahead while the operator chose another folder goes where it was asked for.
    orl::DurableFile moved;
    if (!moved.Open(pagePath) || !moved.WriteAllOf(m_file.Descriptor()))
        return std::nullopt;
    return putInPlace(moved, pagePath, nameLimit);
}

std::optional<std::string> TiffPageWriter::putInPlace(orl::DurableFile& file, const std::string& pagePath,
                                                      std::size_t nameLimit) {
    // Another station on the same share, or any other program, may have taken the number meanwhile,
    // under either ending. A look before the put spares a move; the look after catches a page that
    // became the other ending's in between, and the file then moves on.
    std::optional<std::string> placed;
    for (std::optional<std::string> name = pagePath; name && name->size() < nameLimit; name = pageNameAfter(*name)) {
        if (numberTakenByOtherEnding(*name))
            continue;
        // The disk's own report of a write error, a full disk among them, comes here.
        const bool put = placed ? orl::DurableFile::PutFileInPlace(*placed, *name, orl::PutMode::Create)
                                : file.PutInPlace(*name, orl::PutMode::Create);
        if (!put) {
            if (errno == EEXIST)
                continue;
            // A failed move has removed the file already.
            return std::nullopt;
        }
        placed = name;
        if (!numberTakenByOtherEnding(*name)) {
            m_committed = true;
            return name;
        }
    }
    if (placed)
        ::unlink(placed->c_str());
    return std::nullopt;
}

} // namespace twscan
