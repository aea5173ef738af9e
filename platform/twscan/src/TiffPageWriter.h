// Writes one page as a TIFF file through the durable writer: a complete page is put in place under
// a free name only, never over a file that exists.
#pragma once

#include "RowUnpacker.h"

#include <base/DurableFile.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct tiff TIFF;

namespace twscan {

class TiffPageWriter {
public:
    // Nothing when the page's folder cannot be written.
    static std::unique_ptr<TiffPageWriter> create(const std::string& pagePath);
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
    // Completes the file and puts it under pagePath (in any folder: the file was made in the folder of
    // the path given to create) or, when its number is taken (a file under the name or under its other
    // ending, pageNameOtherEnding), under the next free page name (pageNameAfter) whose length is
    // below nameLimit bytes. The name used, or nothing.
    std::optional<std::string> commit(const std::string& pagePath, std::size_t nameLimit);

    std::uint32_t rowsWritten() const { return m_rows; }
    double busyMilliseconds() const { return std::chrono::duration<double, std::milli>(m_busy).count(); }

private:
    explicit TiffPageWriter(std::string pagePath) : m_pagePath(std::move(pagePath)) {}
    bool closeFile();
    std::optional<std::string> putInPlace(orl::DurableFile& file, const std::string& pagePath, std::size_t nameLimit);
    static int onTiffError(TIFF*, void* self, const char*, const char*, va_list);

    std::string m_pagePath;
    orl::DurableFile m_file;
    TIFF* m_tiff = nullptr;
    bool m_failed = false;
    bool m_committed = false;
    std::uint32_t m_rows = 0;
    std::uint32_t m_rowBytes = 0;
    std::uint32_t m_stripRows = 0;
    std::optional<std::uint32_t> m_height;
    std::chrono::steady_clock::duration m_busy{};
};

} // namespace twscan
