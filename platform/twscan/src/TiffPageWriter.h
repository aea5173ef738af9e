// Writes one page as a TIFF file into a file that is already open (a page file's temporary, filled by
// the scanner's helper process while the library puts it in place once it is whole).
#pragma once

#include "RowUnpacker.h"

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <optional>

typedef struct tiff TIFF;

namespace twscan {

class TiffPageWriter {
public:
    // Writes into `fd` from its start; the descriptor stays the caller's.
    explicit TiffPageWriter(int fd) : m_fd(fd) {}
    ~TiffPageWriter();
    TiffPageWriter(const TiffPageWriter&) = delete;
    TiffPageWriter& operator=(const TiffPageWriter&) = delete;

    // height: nothing when unknown; the page then grows with every row written.
    bool begin(PageKind kind, std::uint32_t width, std::optional<std::uint32_t> height, double xDpi,
               double yDpi);
    bool writeRow(const std::uint8_t* row);
    // Uncompressed pages of known height also take whole strips as they stand, saving a copy of every
    // row. 0 when rows must go one by one; a page is written either way, not both.
    std::uint32_t stripRows() const { return m_stripRows; }
    // `count` rows: a whole strip, or the last rows of the page.
    bool writeStrip(const std::uint8_t* rows, std::uint32_t count);
    // Completes the file: true only for a whole page (every row of a page of known height).
    bool finish();

    std::uint32_t rowsWritten() const { return m_rows; }
    PageKind kind() const { return m_kind; }
    std::uint32_t width() const { return m_width; }
    double busyMilliseconds() const { return std::chrono::duration<double, std::milli>(m_busy).count(); }

private:
    static int onTiffError(TIFF*, void* self, const char*, const char*, va_list);

    int m_fd;
    TIFF* m_tiff = nullptr;
    bool m_failed = false;
    std::uint32_t m_rows = 0;
    PageKind m_kind = PageKind::Grey;
    std::uint32_t m_width = 0;
    std::uint32_t m_rowBytes = 0;
    std::uint32_t m_stripRows = 0;
    std::optional<std::uint32_t> m_height;
    std::chrono::steady_clock::duration m_busy{};
};

} // namespace twscan
