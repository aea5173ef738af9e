/*
 * Finds the resolution in a JPEG's EXIF block and returns it in dots per inch. parse checks the
 * signature and byte order, walks the first directory through TiffBlock, whose reads fail softly
 * outside the block, and converts the result at the end.
 */
#include "ExifResolution.h"

#include <cmath>
#include <cstring>

namespace orl::gdiplus {

namespace {

constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kUnitCentimetre = 3;

class TiffBlock {
public:
    TiffBlock(std::span<const BYTE> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    std::optional<std::uint32_t> read(std::size_t offset, std::size_t size) const {
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Takes the most significant byte first in either order: little-endian 48 00 is read
            // from its second byte and gives 0x0048 = 72.
            const std::size_t at = bigEndian_ ? offset + i : offset + size - 1 - i;
            value = (value << 8) | bytes_[at];
        }
        return value;
    }

    // A rational is two 32-bit numbers, so 720000 over 10000 gives 72; a zero denominator gives
    // nothing.
    std::optional<float> rational(std::size_t offset) const {
        const auto numerator = read(offset, 4);
        const auto denominator = read(offset + 4, 4);
        if (!numerator || !denominator || *denominator == 0)
            return std::nullopt;
        return static_cast<float>(*numerator) / static_cast<float>(*denominator);
    }

private:
    std::span<const BYTE> bytes_;
    bool bigEndian_;
};

} // namespace

std::optional<ExifResolution::Dpi> ExifResolution::parse(std::span<const BYTE> app1) {
    static constexpr BYTE kSignature[] = {'E', 'x', 'i', 'f', 0, 0};
    // Six signature bytes plus the 8-byte TIFF header; this also makes the direct reads of tiff[0]
    // and tiff[1] valid.
    if (app1.size() < sizeof kSignature + 8 || std::memcmp(app1.data(), kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    // Offsets in the block count from the byte-order mark, not from the signature.
    const std::span<const BYTE> tiff = app1.subspan(sizeof kSignature);
    if (!((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M')))
        return std::nullopt;
    const TiffBlock block(tiff, tiff[0] == 'M');
    const auto ifd = block.read(4, 4);
    const auto count = ifd ? block.read(*ifd, 2) : std::nullopt;
    if (!count)
        return std::nullopt;
    std::optional<float> x;
    std::optional<float> y;
    std::uint32_t unit = 2;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries of 12 bytes follow a 2-byte count: with the directory at 8, entry 1 starts at 8
        // + 2 + 12 = 22.
        const std::size_t entry = std::size_t{*ifd} + 2 + 12 * std::size_t{i};
        const auto tag = block.read(entry, 2);
        const auto type = block.read(entry + 2, 2);
        // A directory cut short ends the walk but keeps the values already found.
        if (!tag || !type)
            break;
        const auto valueOffset = block.read(entry + 8, 4);
        if (*tag == kTagXResolution && *type == kTypeRational && valueOffset)
            x = block.rational(*valueOffset);
        else if (*tag == kTagYResolution && *type == kTypeRational && valueOffset)
            y = block.rational(*valueOffset);
        else if (*tag == kTagResolutionUnit)
            unit = block.read(entry + 8, 2).value_or(2);
    }
    if (!x || !std::isfinite(*x) || *x <= 0)
        return std::nullopt;
    // A missing or unusable vertical value takes the horizontal one; the reverse is not done.
    if (!y || !std::isfinite(*y) || *y <= 0)
        y = x;
    // 118.11 dots per centimetre become about 300 per inch.
    const float perInch = unit == kUnitCentimetre ? 2.54f : 1.0f;
    return Dpi{*x * perInch, *y * perInch};
}

} // namespace orl::gdiplus
