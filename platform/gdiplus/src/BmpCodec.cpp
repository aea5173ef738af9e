/*
 * Reads and writes BMP files. Probing parses only the header and returns a deferred bitmap holding
 * a decoder that keeps the file source; pixels are read when that bitmap is first decoded.
 * Decoding then parses the header again from the whole file and goes either through plain rows or
 * through the run-length decoder, both checking indices against the palette. Encoding builds the
 * complete file in memory, with rows stored bottom-up, and hands it over only when it is finished.
 */
#include "BmpCodec.h"

#include "BmpHeader.h"
#include "PixelConverter.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

constexpr double kMetresPerInch = 0.0254;

// A channel under an arbitrary mask, widened to eight bits by repeating its bits (5-bit 0x1F
// becomes 0xFF, 3 becomes 0x18) as Windows does.
BYTE channel(DWORD pixel, DWORD mask) {
    // An absent channel has to leave here, since a zero mask would give a shift of 32, which is
    // undefined for a 32-bit value.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    const DWORD value = (pixel & mask) >> shift;
    // Wider channels keep their top eight bits, so a 10-bit 0x3FF becomes 0xFF.
    if (bits >= 8)
        return static_cast<BYTE>(value >> (bits - 8));
    unsigned widened = value << (8 - bits);
    // Each pass doubles the number of filled bits. A 2-bit value of 2 starts as 0x80, becomes 0xA0
    // and then 0xAA.
    for (int filled = bits; filled < 8; filled *= 2)
        widened |= widened >> filled;
    return static_cast<BYTE>(widened);
}

// Assembles each pixel with its low byte first, then writes blue, green, red and, if there is an
// alpha mask, alpha. The masks are held in the order red, green, blue, alpha, hence the reversed
// indices.
void unpackMasked(const BmpHeader& h, const BYTE* source, BYTE* target) {
    const unsigned bytes = h.bitCount / 8;
    const unsigned outBytes = h.masks[3] ? 4 : 3;
    for (UINT x = 0; x < h.width; ++x) {
        DWORD pixel = 0;
        for (unsigned b = 0; b < bytes; ++b)
            pixel |= DWORD{source[x * bytes + b]} << (8 * b);
        BYTE* q = target + x * outBytes;
        q[0] = channel(pixel, h.masks[2]);
        q[1] = channel(pixel, h.masks[1]);
        q[2] = channel(pixel, h.masks[0]);
        if (outBytes == 4)
            q[3] = channel(pixel, h.masks[3]);
    }
}

// One stored row into the bitmap's format; false when an index lies outside the palette.
bool unpackRow(const BmpHeader& h, const BYTE* source, BYTE* target) {
    switch (h.bitCount) {
    case 1:
        std::memcpy(target, source, (h.width + 7) / 8);
        // With two entries both bit values are valid, so pixels are tested only for a shorter
        // palette, where a set bit fails the row. Padding bits beyond the width are not looked at.
        if (h.palette.size() < 2)
            for (UINT x = 0; x < h.width; ++x)
                if ((source[x / 8] >> (7 - x % 8)) & 1)
                    return false;
        return true;
    case 4:
        // Four-bit pixels are widened to one byte each, high nibble first: 0x3A gives 3 and then
        // 10.
        for (UINT x = 0; x < h.width; ++x)
            target[x] = (source[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
        break;
    case 8:
        std::memcpy(target, source, h.width);
        break;
    case 24:
        std::memcpy(target, source, std::size_t{h.width} * 3);
        return true;
    default:
        unpackMasked(h, source, target);
        return true;
    }
    // Only the 4-bit and 8-bit cases get here, each with one index per target byte.
    for (UINT x = 0; x < h.width; ++x)
        if (target[x] >= h.palette.size())
            return false;
    return true;
}

Status decodeRows(const BmpHeader& h, std::span<const BYTE> file, Bitmap& image) {
    const std::size_t rowBytes = h.rowBytes();
    // One check covers every row the loop reads. The subtraction relies on pixelOffset lying
    // within the file.
    if (rowBytes * h.height > file.size() - h.pixelOffset)
        return GenericError;
    for (UINT y = 0; y < h.height; ++y) {
        // Unless the file is top-down its last stored row is the top one: with height 10, image
        // row 0 comes from stored row 9.
        const UINT stored = h.topDown ? y : h.height - 1 - y;
        if (!unpackRow(h, file.data() + h.pixelOffset + stored * rowBytes, image.row(y)))
            return GenericError;
    }
    return Ok;
}

// Run-length data: runs and literal stretches of indices, with end-of-line, end-of-image and
// position jumps. A run past the row or the image ends the decoding with a failure.
class RleDecoder {
public:
    RleDecoder(const BmpHeader& h, std::span<const BYTE> data, Bitmap& image)
        : h_(h), data_(data), image_(image) {}

    // Reads the data in byte pairs. A nonzero first byte is a run length and the second its value;
    // at 4 bits the two nibbles alternate, so 05 37 gives 3 7 3 7 3. A zero first byte makes the
    // second a command or the length of a literal stretch.
    Status run() {
        while (next_ + 2 <= data_.size()) {
            const BYTE count = data_[next_++];
            const BYTE code = data_[next_++];
            if (count > 0) {
                if (!put(count, [&](UINT i) { return nibbleOrByte(code, i); }))
                    return GenericError;
            } else if (code == 0) {
                x_ = 0;
                ++line_;
            } else if (code == 1) {
                return Ok;
            } else if (code == 2) {
                if (next_ + 2 > data_.size())
                    return GenericError;
                // Jumps only move forward and are not range-checked here; put refuses to write
                // from a position outside the image. Skipped pixels are not written and keep what
                // the target held.
                x_ += data_[next_++];
                line_ += data_[next_++];
            } else if (!literal(code)) {
                return GenericError;
            }
        }
        return Ok; // data ended without an end-of-image marker: keep what arrived
    }

private:
    BYTE nibbleOrByte(BYTE value, UINT i) const {
        return h_.bitCount == 4 ? static_cast<BYTE>(i % 2 ? value & 0x0F : value >> 4) : value;
    }

    bool literal(BYTE count) {
        const std::size_t bytes = h_.bitCount == 4 ? (count + 1) / 2 : count;
        // Literal data is padded to an even number of bytes. Five 4-bit pixels take 3 bytes and
        // occupy 4, and the padding must be skipped or the next pair would be read out of step.
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        if (padded > data_.size() - next_)
            return false;
        const std::size_t start = next_;
        next_ += padded;
        return put(count, [&](UINT i) {
            return h_.bitCount == 4 ? nibbleOrByte(data_[start + i / 2], i) : data_[start + i];
        });
    }

    template <class Index> bool put(UINT count, Index index) {
        // x_ is compared with the width before the subtraction, which would otherwise wrap after a
        // jump past the edge. Runs do not continue on the next line.
        if (line_ >= h_.height || x_ > h_.width || count > h_.width - x_)
            return false;
        BYTE* row = image_.row(h_.height - 1 - line_);
        for (UINT i = 0; i < count; ++i) {
            const BYTE value = index(i);
            // Pixels of the run before a bad index have already been written when this fails.
            if (value >= h_.palette.size())
                return false;
            row[x_ + i] = value;
        }
        x_ += count;
        return true;
    }

    const BmpHeader& h_;
    std::span<const BYTE> data_;
    Bitmap& image_;
    std::size_t next_ = 0;
    UINT x_ = 0;
    // Counts from the bottom of the image, as the data does; put turns it into a row from the top.
    UINT line_ = 0;
};

// Shares ownership of the file source, so the source lives as long as any bitmap or clone that may
// still need decoding.
class BmpDeferredDecoder final : public DeferredDecoder {
public:
    explicit BmpDeferredDecoder(std::shared_ptr<const FileSource> file) : file_(std::move(file)) {}

    Status decodeInto(Bitmap& target) const override {
        const std::shared_ptr<const Bytes> bytes = file_->whole();
        const auto header = BmpHeader::parse(*bytes, bytes->size());
        // The target's rows were sized from the header read by probe. A file that now describes
        // another size or format is refused, since decoding it could write beyond those rows.
        if (!header || header->width != target.width() || header->height != target.height() ||
            header->format() != target.format())
            return GenericError;
        if (header->compression == BmpHeader::kRle4 || header->compression == BmpHeader::kRle8)
            return RleDecoder(*header, std::span<const BYTE>(*bytes).subspan(header->pixelOffset), target)
                .run();
        return decodeRows(*header, *bytes, target);
    }

private:
    std::shared_ptr<const FileSource> file_;
};

void putU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void putU32(Bytes& out, std::uint32_t v) {
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

// Rounds to the nearest whole number: 96 dpi is about 3779.5 pixels per metre and is stored as
// 3780.
std::int32_t pixelsPerMetre(REAL dpi) {
    return static_cast<std::int32_t>(std::lround(dpi / kMetresPerInch));
}

} // namespace

bool BmpCodec::matches(std::span<const BYTE> head) {
    return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

Status BmpCodec::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    const auto header = BmpHeader::parse(file->head(), file->size());
    if (!header)
        return GenericError;
    std::unique_ptr<Bitmap> image;
    const Status status = Bitmap::deferred(header->width, header->height, header->format(),
                                           std::make_shared<BmpDeferredDecoder>(std::move(file)), image);
    if (status != Ok)
        return status;
    if (!header->palette.empty())
        image->setPalette(header->palette);
    // Without a resolution in the header, the bitmap keeps its default.
    if (header->dpiX > 0)
        image->setResolution(header->dpiX, header->dpiY);
    out = std::move(image);
    return Ok;
}

// Reads rows directly, so the image must be decoded before the call. Indexed images keep their
// format and palette, both 32-bit alpha formats are written as ARGB, and the rest becomes 24-bit
// RGB.
Status BmpCodec::encode(Bitmap& image, const EncoderOptions&, Bytes& out) {
    const PixelFormat source = image.format();
    const bool alpha = source == PixelFormat32bppARGB || source == PixelFormat32bppPARGB;
    const PixelFormat rowFormat = IsIndexedPixelFormat(source) ? source
                                  : alpha                      ? PixelFormat32bppARGB
                                                               : PixelFormat24bppRGB;
    const unsigned bitCount = GetPixelFormatSize(rowFormat);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and take 16.
    const std::size_t rowBytes = ((std::size_t{image.width()} * bitCount + 31) / 32) * 4;
    const std::size_t colours = IsIndexedPixelFormat(source) ? image.palette().size() : 0;
    // Alpha needs the V4 header's alpha mask; everything else the plain info header.
    const std::uint32_t infoSize = alpha ? 108 : 40;
    const std::size_t offset = 14 + infoSize + colours * 4;
    const std::size_t total = offset + rowBytes * image.height();
    // The file size field has 32 bits, so a larger image cannot be described.
    if (total > 0xFFFFFFFFu)
        return InvalidParameter;

    Bytes bytes;
    bytes.reserve(total);
    // Stored low byte first, this gives the letters B and M that matches looks for.
    putU16(bytes, 0x4D42);
    putU32(bytes, static_cast<std::uint32_t>(total));
    putU32(bytes, 0);
    putU32(bytes, static_cast<std::uint32_t>(offset));
    putU32(bytes, infoSize);
    putU32(bytes, image.width());
    // A positive height declares the rows bottom-up, so it has to agree with the order of the row
    // loop below.
    putU32(bytes, image.height());
    putU16(bytes, 1);
    putU16(bytes, static_cast<std::uint16_t>(bitCount));
    putU32(bytes, alpha ? BmpHeader::kBitFields : BmpHeader::kRgb);
    putU32(bytes, static_cast<std::uint32_t>(rowBytes * image.height()));
    putU32(bytes, static_cast<std::uint32_t>(pixelsPerMetre(image.dpiX())));
    putU32(bytes, static_cast<std::uint32_t>(pixelsPerMetre(image.dpiY())));
    putU32(bytes, static_cast<std::uint32_t>(colours));
    putU32(bytes, 0);
    if (alpha) {
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            putU32(bytes, mask);
        putU32(bytes, 0x73524742); // 'sRGB'
        // Fills the rest of the 108-byte header, its colour endpoints and gamma values, with
        // zeros.
        bytes.resize(14 + infoSize, 0);
    }
    for (std::size_t i = 0; i < colours; ++i)
        putU32(bytes, image.palette()[i] & 0x00FFFFFF);
    const PixelConverter converter(source, image.palette());
    // Testing before decrementing lets the unsigned counter reach row 0 and stop without wrapping.
    for (UINT y = image.height(); y-- > 0;) {
        const std::size_t start = bytes.size();
        // Growing the buffer first gives the converter room to write and leaves the row padding
        // zero.
        bytes.resize(start + rowBytes, 0);
        converter.convert(image.row(y), 0, image.width(), rowFormat, &bytes[start]);
    }
    out = std::move(bytes);
    return Ok;
}

} // namespace orl::gdiplus
