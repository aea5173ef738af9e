/*
 * Gathers one grey or colour frame from the device in memory, then unpacks it row by row into a
 * file descriptor. The page is started, its geometry checked and its data read before the device
 * is cancelled, and rows are written only after that, so a failed or cancelled read leaves the
 * file untouched.
 */
#include "PreviewScan.h"

#include "PageScanner.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace twscan {

namespace {

bool readAll(SaneDevice& device, std::vector<SANE_Byte>& data, const std::function<void(std::size_t)>& onData) {
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status s = device.read(buffer, sizeof buffer, length);
        if (s == SANE_STATUS_EOF)
            return true;
        // The size is checked before the insert, so the data stays within kMaxPreviewBytes;
        // exactly 64 MiB still passes.
        if (s != SANE_STATUS_GOOD || data.size() + static_cast<std::uint64_t>(length) > kMaxPreviewBytes)
            return false;
        data.insert(data.end(), buffer, buffer + length);
        onData(static_cast<std::size_t>(length));
    }
}

bool writeAll(int file, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        // A write broken off by a signal is tried again; a short one only moves the loop on.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<PreviewFrame> writeRows(const SANE_Parameters& p, const std::vector<SANE_Byte>& data, int file) {
    const auto unpacker = pickRowUnpacker(p.format, p.depth, false);
    if (!unpacker)
        return std::nullopt;
    // Rows are counted from the data that arrived, not from what the device announced, and an
    // incomplete last row is dropped: 1050 bytes at 100 a line give 10 rows.
    PreviewFrame frame{unpacker->kind, static_cast<std::uint32_t>(p.pixels_per_line),
                       static_cast<std::uint32_t>(data.size() / static_cast<std::size_t>(p.bytes_per_line))};
    std::vector<std::uint8_t> row(pageRowBytes(frame.kind, frame.width));
    for (std::uint32_t y = 0; y < frame.rows; ++y) {
        unpacker->unpack(data.data() + static_cast<std::size_t>(y) * p.bytes_per_line, row.data(), frame.width);
        if (!writeAll(file, row.data(), row.size()))
            return std::nullopt;
    }
    return frame;
}

} // namespace

std::optional<PreviewFrame> scanPreview(SaneDevice& device, const std::atomic<bool>& cancelRequested, int file,
                                        const std::function<void(std::size_t)>& onData) {
    SANE_Parameters p{};
    std::vector<SANE_Byte> data;
    const bool started = PageScanner(device, cancelRequested).start() == PageOutcome::Written;
    const bool read = started && device.parameters(p) == SANE_STATUS_GOOD && frameGeometryValid(p) &&
                      (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) && readAll(device, data, onData);
    // Reached after a failed start or read too, so the device is not left mid-page.
    device.cancel();
    if (!read || cancelRequested)
        return std::nullopt;
    return writeRows(p, data, file);
}

} // namespace twscan
