/*
 * Takes one page from a SANE device to a TiffPageWriter. After the start, the frame's parameters
 * decide the path: a grey or colour frame is streamed to the writer as it arrives, while separate
 * red, green and blue frames are collected in memory and interleaved at the end. Both paths read
 * through readFrame, which gathers whole rows into batches and gives them to a callback. Failures
 * travel back as a PageOutcome to scan() or start(), where the device is reset. The shared cancel
 * flag is polled between device calls.
 */
#include "PageScanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace twscan {

namespace {

constexpr std::int64_t kMaxPixelsPerLine = 1 << 20;
constexpr std::int64_t kMaxBytesPerLine = 1 << 26;
// A page of unknown height ends here at the latest (about 22 m at 1200 dpi).
constexpr std::uint32_t kMaxLines = 1 << 20;
// Applies to each colour band separately, so a three-pass page may hold up to three times this
// amount.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{1} << 30;
constexpr std::size_t kReadChunk = 512 * 1024;

bool isBand(SANE_Frame f) {
    return f == SANE_FRAME_RED || f == SANE_FRAME_GREEN || f == SANE_FRAME_BLUE;
}

// At least one row, so that a row longer than the chunk still fits. With rows of 2550 bytes,
// 524288 / 2550 gives 205 rows. rowBytes must not be zero, which frameGeometryValid has ruled out
// by then.
std::uint32_t rowsPerRead(std::size_t rowBytes) {
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadChunk / rowBytes));
}

int bandIndex(SANE_Frame f) {
    return f == SANE_FRAME_RED ? 0 : f == SANE_FRAME_GREEN ? 1 : 2;
}

// SANE gives a negative line count when the height is unknown. Zero stays a known height, and
// readFrame then ends as Incomplete.
std::optional<std::uint32_t> knownHeight(const SANE_Parameters& p) {
    if (p.lines < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(p.lines);
}

} // namespace

bool frameGeometryValid(const SANE_Parameters& p) {
    if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxPixelsPerLine || p.bytes_per_line <= 0 ||
        p.bytes_per_line > kMaxBytesPerLine)
        return false;
    // A band frame carries one sample per pixel, so its row is measured as grey. The device's row
    // may be longer than needed, for padding, but not shorter, or unpacking would read into the
    // next row.
    const std::uint64_t needed = frameRowBytes(isBand(p.format) ? SANE_FRAME_GRAY : p.format, p.depth,
                                               static_cast<std::uint32_t>(p.pixels_per_line));
    return needed != 0 && needed <= static_cast<std::uint64_t>(p.bytes_per_line);
}

// After any failure the device must be reset before it can start again.
PageOutcome PageScanner::resetAfterFailure(PageOutcome outcome) {
    // Written is left alone because start() also uses it for a page that is now under way, which a
    // cancel would end.
    if (outcome != PageOutcome::Written && outcome != PageOutcome::NoPaper)
        m_device.cancel();
    return outcome;
}

PageOutcome PageScanner::start() {
    // Checked before the device starts, so a cancel that is already pending feeds no sheet.
    if (m_cancelRequested)
        return PageOutcome::Cancelled;
    const SANE_Status s = m_device.start();
    // A cancel that came while the device was starting left the page to this thread.
    if (s == SANE_STATUS_GOOD && m_cancelRequested) {
        m_device.cancel();
        return PageOutcome::Cancelled;
    }
    return resetAfterFailure(s == SANE_STATUS_GOOD ? PageOutcome::Written : status(s));
}

PageOutcome PageScanner::scan(TiffPageWriter& writer, const PageFormat& format, bool alreadyStarted) {
    if (!alreadyStarted) {
        // A failed start() has already reset the device where needed, so its outcome is returned
        // as it is.
        if (const PageOutcome started = start(); started != PageOutcome::Written)
            return started;
    }
    return resetAfterFailure(scanPage(writer, format));
}

PageOutcome PageScanner::scanPage(TiffPageWriter& writer, const PageFormat& format) {
    SANE_Parameters p{};
    // Asked for after the start, because SANE promises exact parameters only from then on; before
    // it they are estimates.
    if (const SANE_Status s = m_device.parameters(p); s != SANE_STATUS_GOOD)
        return status(s);
    if (!frameGeometryValid(p))
        return PageOutcome::Unsupported;
    if (isBand(p.format))
        return scanThreePass(writer, format, p);
    return scanSinglePass(writer, format, p);
}

PageOutcome PageScanner::startFrame(SANE_Parameters& p) {
    if (m_cancelRequested)
        return PageOutcome::Cancelled;
    // Running out of paper between the frames of one page means the page is unfinished. NoPaper
    // would pass for a normal end of the feeder and would also skip the reset.
    if (const SANE_Status s = m_device.start(); s != SANE_STATUS_GOOD)
        return s == SANE_STATUS_NO_DOCS ? PageOutcome::Incomplete : status(s);
    if (const SANE_Status s = m_device.parameters(p); s != SANE_STATUS_GOOD)
        return status(s);
    return frameGeometryValid(p) ? PageOutcome::Written : PageOutcome::Unsupported;
}

PageOutcome PageScanner::scanSinglePass(TiffPageWriter& writer, const PageFormat& format,
                                        const SANE_Parameters& p) {
    const auto unpacker = pickRowUnpacker(p.format, p.depth, format.wantBilevel);
    if (!unpacker)
        return PageOutcome::Unsupported;
    const auto width = static_cast<std::uint32_t>(p.pixels_per_line);
    if (!writer.begin(unpacker->kind, width, knownHeight(p), format.xDpi, format.yDpi))
        return PageOutcome::WriteFailed;
    const std::uint32_t pageRow = pageRowBytes(unpacker->kind, width);
    PageOutcome outcome;
    // Rows that already have the page's layout go to the writer in whole strips, straight from the
    // read buffer. This needs a device row exactly as long as the page row: one padding byte would
    // shift every following row. Otherwise the rows are unpacked one at a time.
    if (unpacker->copiesBytes && writer.stripRows() != 0 &&
        static_cast<std::uint32_t>(p.bytes_per_line) == pageRow) {
        outcome = readFrame(p, writer.stripRows(), [&writer](const std::uint8_t* rows, std::uint32_t count) {
            return writer.writeStrip(rows, count);
        });
    } else {
        std::vector<std::uint8_t> row(pageRow);
        const auto rowBytes = static_cast<std::size_t>(p.bytes_per_line);
        outcome = readFrame(p, rowsPerRead(rowBytes), [&](const std::uint8_t* rows, std::uint32_t count) {
            for (std::uint32_t i = 0; i < count; ++i) {
                // Steps by the device's row length, padding included, while the output row has the
                // page's length.
                unpacker->unpack(rows + i * rowBytes, row.data(), width);
                if (!writer.writeRow(row.data()))
                    return false;
            }
            return true;
        });
    }
    // The device has more frames for this page that are not wanted. Without the cancel the next
    // start would continue this page instead of beginning a new one, and resetAfterFailure does
    // not cancel after Written.
    if (outcome == PageOutcome::Written && !p.last_frame)
        m_device.cancel();
    return outcome;
}

// The bands may come in any order; each goes to its own slot until the device marks the last
// frame. The parameters are a copy because startFrame overwrites them for each new frame.
PageOutcome PageScanner::scanThreePass(TiffPageWriter& writer, const PageFormat& format, SANE_Parameters p) {
    const auto width = static_cast<std::uint32_t>(p.pixels_per_line);
    std::array<std::vector<std::uint8_t>, 3> bands;
    std::array<bool, 3> seen{};
    for (;;) {
        // Checked again for each frame, since all three bands are later indexed with the one
        // width.
        if (!isBand(p.format) || static_cast<std::uint32_t>(p.pixels_per_line) != width)
            return PageOutcome::Unsupported;
        const auto unpackBand = pickBandUnpacker(p.depth);
        if (!unpackBand)
            return PageOutcome::Unsupported;
        const int index = bandIndex(p.format);
        auto& band = bands[index];
        // A band sent twice replaces its earlier rows and does not add to them.
        band.clear();
        if (p.lines > 0) {
            // Refused before memory is reserved, with the product taken in 64 bits. At a width of
            // 10000, 107374 lines still fit and 107375 do not.
            if (std::uint64_t{width} * static_cast<std::uint64_t>(p.lines) > kMaxBandBytes)
                return PageOutcome::Unsupported;
            band.reserve(std::size_t{width} * static_cast<std::size_t>(p.lines));
        }
        const auto rowBytes = static_cast<std::size_t>(p.bytes_per_line);
        const PageOutcome outcome =
            readFrame(p, rowsPerRead(rowBytes), [&](const std::uint8_t* rows, std::uint32_t count) {
                // Covers frames of unknown height too, which the check before the reserve cannot
                // catch.
                if (band.size() + std::size_t{count} * width > kMaxBandBytes)
                    return false;
                for (std::uint32_t i = 0; i < count; ++i) {
                    // The resize may move the storage, so the row's address is worked out from
                    // data() afterwards.
                    band.resize(band.size() + width);
                    (*unpackBand)(rows + i * rowBytes, band.data() + band.size() - width, width);
                }
                return true;
            });
        // The callback fails only when the band grows too large; nothing has been written yet, so
        // WriteFailed would mislead the operator.
        if (outcome != PageOutcome::Written)
            return outcome == PageOutcome::WriteFailed ? PageOutcome::Unsupported : outcome;
        seen[index] = true;
        if (p.last_frame)
            break;
        if (const PageOutcome next = startFrame(p); next != PageOutcome::Written)
            return next;
    }
    const std::size_t rows = bands[0].size() / width;
    // Bands of unequal height would make the interleaving below read past the end of the shorter
    // one.
    if (!seen[0] || !seen[1] || !seen[2] || bands[1].size() != bands[0].size() ||
        bands[2].size() != bands[0].size())
        return PageOutcome::Incomplete;
    if (!writer.begin(PageKind::Colour, width, static_cast<std::uint32_t>(rows), format.xDpi, format.yDpi))
        return PageOutcome::WriteFailed;
    std::vector<std::uint8_t> pageRow(3 * std::size_t{width});
    for (std::size_t y = 0; y < rows; ++y) {
        // With a width of 4, pixel x = 2 of row y = 1 is at index 6 in each band and fills bytes
        // 6, 7 and 8 of the page row.
        for (std::size_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                pageRow[3 * x + c] = bands[c][y * width + x];
        if (!writer.writeRow(pageRow.data()))
            return PageOutcome::WriteFailed;
    }
    return PageOutcome::Written;
}

PageOutcome PageScanner::readFrame(const SANE_Parameters& p, std::uint32_t batchRows, const RowSink& onRows) {
    const auto rowBytes = static_cast<std::size_t>(p.bytes_per_line);
    // A whole number of rows, so a full buffer never ends in the middle of a row.
    const std::size_t capacity = std::size_t{batchRows} * rowBytes;
    std::vector<std::uint8_t> buffer(capacity);
    const auto height = knownHeight(p);
    std::uint32_t rows = 0;
    // Rows beyond the announced height are read and dropped.
    auto deliver = [&](std::size_t bytes) {
        auto count = static_cast<std::uint32_t>(bytes / rowBytes);
        // With 1000 rows announced and batches of 128, seven batches give 896 rows, the eighth is
        // cut to 104 and later ones to 0. As rows never passes the limit, the unsigned subtraction
        // cannot wrap.
        count = std::min(count, (height ? *height : kMaxLines) - rows);
        if (count > 0 && !onRows(buffer.data(), count))
            return false;
        rows += count;
        return true;
    };
    std::size_t filled = 0;
    for (;;) {
        if (m_cancelRequested)
            return PageOutcome::Cancelled;
        SANE_Int length = 0;
        // A read may return less than asked for and stop within a row, so data is appended until
        // the buffer is full.
        const SANE_Status s =
            m_device.read(buffer.data() + filled, static_cast<SANE_Int>(capacity - filled), length);
        if (s == SANE_STATUS_EOF)
            break;
        if (s != SANE_STATUS_GOOD)
            return status(s);
        // Tested before the length is added: a wrong one would carry filled past the capacity and
        // the next read outside the buffer.
        if (length < 0 || static_cast<std::size_t>(length) > capacity - filled)
            return PageOutcome::DeviceError;
        filled += static_cast<std::size_t>(length);
        if (length > 0 && m_onData)
            m_onData(static_cast<std::size_t>(length));
        if (filled == capacity) {
            if (!deliver(filled))
                return PageOutcome::WriteFailed;
            filled = 0;
            // A page of unknown height that reaches the limit is refused, not cut off and saved as
            // if whole.
            if (!height && rows == kMaxLines)
                return PageOutcome::Unsupported;
        }
    }
    // A page that ended early is not handed on: its last rows are no strip and no end of the page.
    if (height && rows + filled / rowBytes < *height)
        return PageOutcome::Incomplete;
    // Hands on the last, smaller batch; the division in deliver drops an incomplete final row.
    if (!deliver(filled))
        return PageOutcome::WriteFailed;
    // A frame without rows is never complete, even when the device announced a height of zero.
    const bool complete = height ? rows == *height && rows > 0 : rows > 0;
    return complete ? PageOutcome::Written : PageOutcome::Incomplete;
}

} // namespace twscan
