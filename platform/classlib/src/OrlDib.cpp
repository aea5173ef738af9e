/*
 * Turns the stored rows of an uncompressed bitmap into 32-bit pixels. FromHeader checks the
 * header, copies the colour table and picks the unpacker for the bit depth. Extract then goes
 * through the requested rows, and ExtractRow maps each to its stored scan line, clips it and calls
 * the unpacker. The pixel memory stays with the caller and is passed to each call.
 */
#include "OrlDib.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Larger sides than any scanner or screen produces are taken as a damaged header.
constexpr long long maxSide = 1 << 17;
constexpr long long maxBytes = 1LL << 31;

} // namespace

std::optional<OrlDib> OrlDib::FromHeader(const BITMAPINFO* info) {
    if (!info)
        return std::nullopt;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int bits = header.biBitCount;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || !knownDepth ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0)
        return std::nullopt;
    const long long width = header.biWidth;
    // Widened before negating, since the smallest 32-bit height has no positive 32-bit
    // counterpart.
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    const long long stride = (width * bits + 31) / 32 * 4;
    // The sides are tested first, which keeps the product small: at most 2^19 bytes a row times
    // 2^17 rows, or 2^36.
    if (width > maxSide || height > maxSide || stride * height > maxBytes)
        return std::nullopt;
    OrlDib dib;
    dib.m_width = static_cast<int>(width);
    dib.m_height = static_cast<int>(height);
    dib.m_topDown = header.biHeight < 0;
    dib.m_bitCount = bits;
    dib.m_unpack = UnpackerFor(bits);
    dib.m_stride = static_cast<size_t>(stride);
    if (bits <= 8) {
        const unsigned full = 1u << bits;
        // Zero means a full table, and a count above what the depth can index is cut to it, so 8
        // bits never read more than 256 entries.
        const unsigned used = header.biClrUsed == 0 || header.biClrUsed > full ? full : header.biClrUsed;
        // The colour table starts right after the header, whatever the header's version.
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + header.biSize);
        for (unsigned i = 0; i < used; ++i)
            dib.m_colours.push_back(qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
    }
    return dib;
}

QRgb OrlDib::Colour(unsigned index) const {
    // A short colour table is allowed, so a pixel may index past its end; it becomes black.
    return index < m_colours.size() ? m_colours[index] : qRgb(0, 0, 0);
}

OrlDib::RowUnpacker OrlDib::UnpackerFor(int bitCount) {
    switch (bitCount) {
    case 1:
        return [](const OrlDib& dib, const BYTE* row, int first, int count, QRgb* out) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            for (int x = first; x < first + count; ++x)
                *out++ = dib.Colour((row[x / 8] >> (7 - x % 8)) & 1);
        };
    case 4:
        return [](const OrlDib& dib, const BYTE* row, int first, int count, QRgb* out) {
            // The even pixel is the high half of the byte: x = 3 reads the low half of byte 1.
            for (int x = first; x < first + count; ++x)
                *out++ = dib.Colour((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
        };
    case 8:
        return [](const OrlDib& dib, const BYTE* row, int first, int count, QRgb* out) {
            for (int x = first; x < first + count; ++x)
                *out++ = dib.Colour(row[x]);
        };
    case 16:
        return [](const OrlDib&, const BYTE* row, int first, int count, QRgb* out) {
            // Stretches 0..31 to 0..255, so 31 gives exactly 255 and 16 gives 131.
            auto five = [](unsigned v) { return static_cast<int>((v & 0x1F) * 255 / 31); };
            for (int x = first; x < first + count; ++x) {
                // Low byte first, five bits a channel with red on top: 0x7C00 becomes pure red.
                unsigned value = row[2 * x] | (row[2 * x + 1] << 8);
                *out++ = qRgb(five(value >> 10), five(value >> 5), five(value));
            }
        };
    case 24:
        // Byte for byte: a QRgb lies in memory as blue, green, red, alpha.
        return [](const OrlDib&, const BYTE* row, int first, int count, QRgb* out) {
            static_assert(std::endian::native == std::endian::little);
            auto* target = reinterpret_cast<BYTE*>(out);
            for (const BYTE* p = row + 3 * first; count-- > 0; p += 3, target += 4) {
                target[0] = p[0];
                target[1] = p[1];
                target[2] = p[2];
                target[3] = 0xFF;
            }
        };
    default:
        // Only 32 bits gets here, as FromHeader refuses other depths; the fourth byte is ignored.
        return [](const OrlDib&, const BYTE* row, int first, int count, QRgb* out) {
            for (const BYTE* p = row + 4 * first; count-- > 0; p += 4)
                *out++ = qRgb(p[2], p[1], p[0]);
        };
    }
}

QImage OrlDib::Extract(const void* bits, QRect rect, int firstScan, int scanCount, QRgb fill) const {
    QImage image(rect.size(), QImage::Format_RGB32);
    // An empty rectangle or a failed allocation gives a null image, which the caller has to check.
    if (image.isNull())
        return image;
    for (int y = 0; y < rect.height(); ++y)
        ExtractRow(bits, rect, firstScan, scanCount, fill, y, reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

void OrlDib::ExtractRow(const void* bits, QRect rect, int firstScan, int scanCount, QRgb fill, int y,
                        QRgb* out) const {
    // Filled first, so whatever the clipping below skips keeps the fill colour.
    std::fill(out, out + rect.width(), fill);
    const int row = rect.top() + y;
    // In a bottom-up DIB 10 rows high, image row 0 is scan 9; with firstScan 8 it starts one
    // stride into bits.
    const int scan = ScanOfRow(row);
    if (row < 0 || row >= m_height || scan < firstScan || scan >= firstScan + scanCount)
        return;
    const BYTE* source = static_cast<const BYTE*>(bits) + static_cast<size_t>(scan - firstScan) * m_stride;
    // Clips to the image's columns: with left = -2, width 5 and a wide image, first is 0 and last
    // is 3, so three pixels go to out + 2.
    const int first = std::max(rect.left(), 0);
    const int last = std::min(rect.left() + rect.width(), m_width);
    if (first < last)
        m_unpack(*this, source, first, last - first, out + (first - rect.left()));
}
