/*
 * Scales a bitmap to an exact size by averaging the source area under each target pixel. make
 * first gets pixels, from the codec's reduced decoding if it has one and from a full decode
 * otherwise, and hands them to areaAverage. There each source row is converted to BGRA,
 * premultiplied and added with whole-number weights to the sums of the target row, which are
 * divided once at the end.
 */
#include "Thumbnail.h"

#include "PixelConverter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// How much of each source pixel falls into each target pixel. Target pixel i covers
// [i * source, (i + 1) * source) and source pixel c covers [c * target, (c + 1) * target) on a
// common scale, so overlaps are whole numbers and every target pixel's weights add up to `source`.
class Coverage {
public:
    // Scaling 3 source pixels to 2 gives target 0 the range [0, 3) and source pixels a width of 2,
    // so its weights are 2 and 1. Target 1 covers [3, 6), starts at source pixel 3 / 2 = 1 and
    // gets weights 1 and 2. Both add up to 3. The products are 64-bit because index times size can
    // exceed 32 bits.
    Coverage(UINT target, UINT source) : starts_(target + 1) {
        for (UINT i = 0; i < target; ++i) {
            starts_[i] = static_cast<UINT>(weights_.size());
            const std::uint64_t begin = std::uint64_t{i} * source;
            const std::uint64_t end = begin + source;
            first_.push_back(static_cast<UINT>(begin / target));
            for (std::uint64_t c = begin / target; c * target < end; ++c) {
                const std::uint64_t overlap = std::min(end, (c + 1) * target) - std::max(begin, c * target);
                weights_.push_back(static_cast<std::uint32_t>(overlap));
            }
        }
        // A closing entry, so that count() also works for the last target pixel.
        starts_[target] = static_cast<UINT>(weights_.size());
    }

    UINT first(UINT i) const { return first_[i]; }
    UINT count(UINT i) const { return starts_[i + 1] - starts_[i]; }
    std::uint32_t weight(UINT i, UINT k) const { return weights_[starts_[i] + k]; }

private:
    std::vector<UINT> starts_;
    std::vector<UINT> first_;
    std::vector<std::uint32_t> weights_;
};

// Colour must be weighted by alpha before averaging, or transparent pixels would tint their
// neighbours. Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
void premultiplyRow(std::vector<BYTE>& bgra) {
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        const unsigned a = bgra[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            bgra[i + c] = static_cast<BYTE>((bgra[i + c] * a + 127) / 255);
    }
}

// Adds one source row, weighted by `rowWeight`, into the premultiplied sums of a target row.
void accumulate(const std::vector<BYTE>& bgra, const Coverage& columns, std::uint64_t rowWeight,
                std::vector<std::uint64_t>& sums) {
    const std::size_t width = sums.size() / 4;
    for (std::size_t x = 0; x < width; ++x) {
        std::uint64_t h[4] = {};
        const BYTE* p = &bgra[4 * std::size_t{columns.first(static_cast<UINT>(x))}];
        const UINT n = columns.count(static_cast<UINT>(x));
        for (UINT k = 0; k < n; ++k, p += 4) {
            const std::uint64_t w = columns.weight(static_cast<UINT>(x), k);
            h[0] += w * p[0];
            h[1] += w * p[1];
            h[2] += w * p[2];
            h[3] += w * p[3];
        }
        for (int c = 0; c < 4; ++c)
            sums[4 * x + c] += rowWeight * h[c];
    }
}

} // namespace

Status Thumbnail::make(Bitmap& source, UINT width, UINT height, std::unique_ptr<Bitmap>& out) {
    if (!source.isDecoded() && source.deferredDecoder()) {
        std::unique_ptr<Bitmap> reduced;
        const Status status = source.deferredDecoder()->decodeReduced(width, height, reduced);
        if (status == Ok)
            return areaAverage(*reduced, width, height, out);
        // NotImplemented means the codec cannot decode reduced, so the full decode below takes
        // over; other failures are final.
        if (status != NotImplemented)
            return status;
    }
    const Status status = source.ensureDecoded();
    if (status != Ok)
        return status;
    return areaAverage(source, width, height, out);
}

Status Thumbnail::areaAverage(const Bitmap& source, UINT width, UINT height, std::unique_ptr<Bitmap>& out) {
    std::unique_ptr<Bitmap> thumb;
    const Status status = Bitmap::create(width, height, PixelFormat32bppPARGB, thumb);
    if (status != Ok)
        return status;
    const Coverage columns(width, source.width());
    const Coverage rows(height, source.height());
    // Column weights add up to the source width and row weights to its height, so this product is
    // the divisor that turns a sum into an average; half of it is added for rounding.
    const std::uint64_t total = std::uint64_t{source.width()} * source.height();
    const PixelConverter converter(source.format(), source.palette());
    std::vector<BYTE> bgra(std::size_t{source.width()} * 4);
    std::vector<std::uint64_t> sums(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (UINT k = 0; k < rows.count(y); ++k) {
            converter.toBgra(source.row(rows.first(y) + k), 0, source.width(), bgra.data());
            premultiplyRow(bgra);
            accumulate(bgra, columns, rows.weight(y, k), sums);
        }
        BYTE* target = thumb->row(y);
        for (std::size_t i = 0; i < sums.size(); ++i)
            target[i] = static_cast<BYTE>((sums[i] + total / 2) / total);
    }
    thumb->setResolution(source.dpiX(), source.dpiY());
    out = std::move(thumb);
    return Ok;
}

} // namespace orl::gdiplus
