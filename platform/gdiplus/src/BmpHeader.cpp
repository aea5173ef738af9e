/*
 * Turns the first bytes of a BMP into a BmpHeader, or into nothing when a field cannot be right.
 * parse reads little-endian fields at fixed offsets through Reader, rejects impossible sizes,
 * depths and compressions, then takes the channel masks or the palette that belong to the depth.
 * format works from the bit count and masks parse stored, so it means something only on a parsed
 * header.
 */
#include "BmpHeader.h"

#include "ImageLimits.h"

#include <algorithm>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::int64_t kMaxPixelsPerMetre = 1'000'000;
constexpr double kMetresPerInch = 0.0254;

class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}
    // Compares by subtraction, because offset + size could wrap around and pass a plain
    // comparison.
    bool has(std::size_t offset, std::size_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    // A read past the end gives 0 instead of failing, so parse may fetch infoSize before it has
    // checked the length.
    std::uint32_t u32(std::size_t at) const {
        return has(at, 4) ? bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
                                std::uint32_t{bytes_[at + 3]} << 24
                          : 0;
    }
    std::uint16_t u16(std::size_t at) const {
        return has(at, 2) ? static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8) : 0;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    // Has no bounds check, unlike u32 and u16; the palette loop checks the whole table with has
    // first.
    BYTE byte(std::size_t at) const { return bytes_[at]; }

private:
    std::span<const BYTE> bytes_;
};

bool knownHeaderSize(std::uint32_t size) {
    static constexpr std::uint32_t kSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    return std::find(std::begin(kSizes), std::end(kSizes), size) != std::end(kSizes);
}

bool compressionFits(DWORD compression, unsigned bitCount) {
    switch (compression) {
    case BmpHeader::kRgb:
        return true;
    case BmpHeader::kRle8:
        return bitCount == 8;
    case BmpHeader::kRle4:
        return bitCount == 4;
    case BmpHeader::kBitFields:
    case BmpHeader::kAlphaBitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

// Nothing for an absurdly high value, 0 for an absent or negative one; 2835 pixels per metre gives
// about 72 dpi.
std::optional<REAL> dpiOf(std::int32_t pixelsPerMetre) {
    if (pixelsPerMetre > kMaxPixelsPerMetre)
        return std::nullopt;
    return pixelsPerMetre > 0 ? static_cast<REAL>(pixelsPerMetre * kMetresPerInch) : 0;
}

} // namespace

PixelFormat BmpHeader::format() const {
    if (bitCount == 1)
        return PixelFormat1bppIndexed;
    // 4-bit images are reported as 8-bit indexed too, so their pixels need widening to one byte
    // each.
    if (bitCount <= 8)
        return PixelFormat8bppIndexed;
    // For 16, 24 and 32 bits only the alpha mask decides; a 16-bit image without one becomes
    // 24-bit RGB.
    return masks[3] != 0 ? PixelFormat32bppARGB : PixelFormat24bppRGB;
}

std::optional<BmpHeader> BmpHeader::parse(std::span<const BYTE> head, std::uint64_t fileSize) {
    const Reader r(head);
    const std::uint32_t infoSize = r.u32(14);
    if (!r.has(0, kFileHeaderBytes + 4) || r.u32(2) > fileSize || !knownHeaderSize(infoSize) ||
        !r.has(kFileHeaderBytes, infoSize))
        return std::nullopt;
    BmpHeader h;
    // The 12-byte core header has unsigned 16-bit sizes, so such an image is never top-down.
    const bool core = infoSize == 12;
    const std::int64_t width = core ? r.u16(18) : r.i32(18);
    std::int64_t height = core ? r.u16(20) : r.i32(22);
    const unsigned planes = core ? r.u16(22) : r.u16(26);
    h.bitCount = core ? r.u16(24) : r.u16(28);
    // Each limit is where the field ends, counted from the start of the info header: compression
    // lies at 30 - 14 = 16 and ends at 20. A shorter header gets the default.
    h.compression = infoSize >= 20 ? r.u32(30) : kRgb;
    const std::uint32_t imageBytes = infoSize >= 24 ? r.u32(34) : 0;
    const auto dpiX = dpiOf(infoSize >= 28 ? r.i32(38) : 0);
    const auto dpiY = dpiOf(infoSize >= 32 ? r.i32(42) : 0);
    const std::uint32_t coloursUsed = infoSize >= 36 ? r.u32(46) : 0;
    h.topDown = height < 0;
    // The height is held in 64 bits, so negating the smallest 32-bit value cannot overflow.
    height = height < 0 ? -height : height;
    static constexpr unsigned kBitCounts[] = {1, 4, 8, 16, 24, 32};
    if (planes != 1 || width <= 0 || !ImageLimits::acceptable(width, height) || !dpiX || !dpiY ||
        std::find(std::begin(kBitCounts), std::end(kBitCounts), h.bitCount) == std::end(kBitCounts) ||
        !compressionFits(h.compression, h.bitCount) ||
        (h.topDown && h.compression != kRgb && h.compression != kBitFields &&
         h.compression != kAlphaBitFields))
        return std::nullopt;
    h.width = static_cast<UINT>(width);
    h.height = static_cast<UINT>(height);
    h.dpiX = *dpiX;
    h.dpiY = *dpiY > 0 ? *dpiY : *dpiX;
    h.pixelOffset = r.u32(10);
    // The first test keeps the subtraction from wrapping. An image size of 0 counts as not given
    // and is accepted.
    if (h.pixelOffset > fileSize || (imageBytes != 0 && imageBytes > fileSize - h.pixelOffset))
        return std::nullopt;

    std::size_t next = kFileHeaderBytes + infoSize;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        const bool inHeader = infoSize >= 52;
        // For a 40-byte header the masks follow it at 14 + 40 = 54, beyond what the infoSize check
        // covered, hence the separate has.
        const std::size_t at = inHeader ? kFileHeaderBytes + 40 : next;
        const bool alpha = h.compression == kAlphaBitFields || infoSize >= 56;
        if (!r.has(at, alpha ? 16 : 12))
            return std::nullopt;
        h.masks = {r.u32(at), r.u32(at + 4), r.u32(at + 8), alpha ? r.u32(at + 12) : 0};
        if (!inHeader)
            next += alpha ? 16 : 12;
    } else if (h.bitCount == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.bitCount == 32) {
        // The alpha mask stays 0, so format reports plain 32-bit images as 24-bit RGB and the
        // fourth byte carries no alpha.
        h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }

    if (h.bitCount <= 8) {
        const std::uint32_t maximum = 1u << h.bitCount;
        if (coloursUsed > maximum)
            return std::nullopt;
        // Zero colours used means a full table: at 4 bits that is 16 entries, 64 bytes, or 48 in a
        // core file.
        const std::size_t count = coloursUsed ? coloursUsed : maximum;
        const std::size_t entryBytes = core ? 3 : 4;
        if (!r.has(next, count * entryBytes))
            return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = next + i * entryBytes;
            // Entries are stored blue, green, red; alpha is forced to opaque whatever a fourth
            // byte holds.
            h.palette.push_back(0xFF000000u | ARGB{r.byte(at + 2)} << 16 | ARGB{r.byte(at + 1)} << 8 |
                                r.byte(at));
        }
    }
    return h;
}

} // namespace orl::gdiplus
