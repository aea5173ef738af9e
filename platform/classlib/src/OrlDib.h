// Reads the pixels of a device-independent bitmap described by a BITMAPINFO, after checking the
// header: BI_RGB, 1/4/8/16/24/32 bits, sides within limits, and a size that does not overflow.
#pragma once

#include <classlib/WinTypes.h>

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

class OrlDib {
public:
    static std::optional<OrlDib> FromHeader(const BITMAPINFO* info);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool TopDown() const { return m_topDown; }
    size_t Stride() const { return m_stride; }
    int BitCount() const { return m_bitCount; }

    // The DIB scan line (counted from the DIB's first stored row) that holds image row `row`
    // counted from the top.
    int ScanOfRow(int row) const { return m_topDown ? row : m_height - 1 - row; }

    // The part `rect` (top-down image coordinates) of the image whose scan lines firstScan onwards
    // start at bits; rows outside the supplied scan lines are left as `fill`.
    QImage Extract(const void* bits, QRect rect, int firstScan, int scanCount, QRgb fill) const;
    // The stored bytes of image row `row` (counted from the top) of a whole DIB starting at bits.
    const BYTE* RowBytes(const void* bits, int row) const {
        return static_cast<const BYTE*>(bits) + static_cast<size_t>(ScanOfRow(row)) * m_stride;
    }
    // Row y of that part into out (rect.width() pixels).
    void ExtractRow(const void* bits, QRect rect, int firstScan, int scanCount, QRgb fill, int y,
                    QRgb* out) const;

private:
    // Writes count pixels of a stored row from column first on; one per depth, chosen once.
    using RowUnpacker = void (*)(const OrlDib& dib, const BYTE* row, int first, int count, QRgb* out);
    static RowUnpacker UnpackerFor(int bitCount);

    QRgb Colour(unsigned index) const;

    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bitCount = 0;
    RowUnpacker m_unpack = nullptr;
    size_t m_stride = 0;
    std::vector<QRgb> m_colours;
};
