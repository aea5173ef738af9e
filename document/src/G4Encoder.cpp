/*
 * Compresses rows into a TIFF held in memory, then takes the bare G4 data out of it for the next
 * pipeline stage. The constructor sets up the TIFF, each write() adds the next row, and finish()
 * closes the file, reopens it for reading and passes on its one strip. Rows must therefore arrive
 * from top to bottom, and none may follow finish().
 */
#include "G4Encoder.h"

#include "PageError.h"
#include "QuietTiff.h"

#include <tiffio.h>

#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace orl {

G4Encoder::G4Encoder(const std::string& file, unsigned width, unsigned height, Pipeline* next)
    : Pipeline("G4", next), m_file(file), m_rowBytes((std::size_t{width} + 7) / 8) {
    m_fd = memfd_create("orl-g4", MFD_CLOEXEC);
    // libtiff closes the descriptor it is given; this one stays for reading the result back.
    const int handed = m_fd < 0 ? -1 : ::dup(m_fd);
    m_tiff = QuietTiff::Open(handed, "w");
    if (!m_tiff) {
        if (handed >= 0)
            ::close(handed);
        Fail();
    }
    TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // One strip holds the whole page, so finish() can take strip 0 as the complete G4 data.
    TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, height);
}

G4Encoder::~G4Encoder() {
    if (m_tiff)
        TIFFClose(m_tiff);
    if (m_fd >= 0)
        ::close(m_fd);
}

void G4Encoder::Fail() const {
    throw PageError(m_file, "the page cannot be compressed as CCITT G4");
}

void G4Encoder::write(unsigned char const* row, size_t length) {
    // A write of any other length is not one packed row and would make libtiff read the wrong
    // bytes. `m_row` advances with each row handed over.
    if (length != m_rowBytes || TIFFWriteScanline(m_tiff, const_cast<unsigned char*>(row), m_row++, 0) < 0)
        Fail();
}

void G4Encoder::finish() {
    const bool written = TIFFWriteDirectory(m_tiff) != 0;
    TIFFClose(m_tiff);
    // Cleared at once, so that the destructor does not close the handle a second time if a later
    // step throws.
    m_tiff = nullptr;
    if (!written)
        Fail();
    const int handed = ::dup(m_fd);
    TIFF* reader = QuietTiff::Open(handed, "r");
    if (!reader) {
        if (handed >= 0)
            ::close(handed);
        Fail();
    }
    const tmsize_t size = static_cast<tmsize_t>(TIFFGetStrileByteCount(reader, 0));
    std::vector<unsigned char> strip(static_cast<std::size_t>(size));
    // The raw read returns the strip still compressed, without the TIFF header and directory
    // around it.
    const bool read = size > 0 && TIFFReadRawStrip(reader, 0, strip.data(), size) == size;
    TIFFClose(reader);
    if (!read)
        Fail();
    getNext()->write(strip.data(), strip.size());
    getNext()->finish();
}

} // namespace orl
