/*
 * Runs one scan pass on an open device and turns the bytes it sends into an image. scanPreview
 * starts the page, checks the frame's parameters, drains the device into one buffer and cancels
 * it, so toImage works on memory alone. A failure at any step gives a null image and no reason.
 */
#include "PreviewScan.h"

#include "PageScanner.h"
#include "RowUnpacker.h"

#include <vector>

namespace twscan {

namespace {

// A preview larger than this is not a preview: refuse it rather than fill memory.
constexpr qint64 kMaxPreviewBytes = 64LL << 20;

// True only at the device's end of file; after a failed read the bytes gathered so far are of no
// use to the caller.
bool readAll(SaneDevice& device, std::vector<SANE_Byte>& data) {
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status s = device.read(buffer, sizeof buffer, length);
        if (s == SANE_STATUS_EOF)
            return true;
        // Checked before the append, so data never grows past 64 MiB.
        if (s != SANE_STATUS_GOOD || static_cast<qint64>(data.size()) + length > kMaxPreviewBytes)
            return false;
        data.insert(data.end(), buffer, buffer + length);
    }
}

QImage toImage(const SANE_Parameters& p, const std::vector<SANE_Byte>& data) {
    const auto unpacker = pickRowUnpacker(p.format, p.depth, false);
    if (!unpacker)
        return QImage();
    // The height comes from the bytes received, not from p.lines, and needs bytes_per_line above
    // zero. A partial last line is dropped: 1050 bytes at 100 a line give 10 rows.
    const int rows = static_cast<int>(data.size() / static_cast<size_t>(p.bytes_per_line));
    const QImage::Format format = unpacker->kind == PageKind::Colour ? QImage::Format_RGB888
                                  : unpacker->kind == PageKind::Grey ? QImage::Format_Grayscale8
                                                                     : QImage::Format_Mono;
    QImage image(p.pixels_per_line, rows, format);
    if (image.isNull())
        return image;
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // bilevel rows: 1 = black
    for (int y = 0; y < rows; ++y)
        unpacker->unpack(data.data() + static_cast<size_t>(y) * p.bytes_per_line, image.scanLine(y),
                         static_cast<std::uint32_t>(p.pixels_per_line));
    return image;
}

} // namespace

QImage scanPreview(SaneDevice& device, const std::atomic<bool>& cancelRequested) {
    SANE_Parameters p{};
    std::vector<SANE_Byte> data;
    const bool started = PageScanner(device, cancelRequested).start() == PageOutcome::Written;
    const bool read = started && device.parameters(p) == SANE_STATUS_GOOD &&
                      frameGeometryValid(p) && (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) &&
                      readAll(device, data);
    device.cancel();
    return read ? toImage(p, data) : QImage();
}

} // namespace twscan
