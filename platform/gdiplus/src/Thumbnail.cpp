#include "Thumbnail.h"

#include "PixelConverter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Source span [begin, end) that destination cell i covers; at least one source pixel when enlarging.
struct Span {
    UINT begin;
    UINT end;

    static Span of(UINT i, UINT target, UINT source) {
        const auto begin = static_cast<UINT>(std::uint64_t{i} * source / target);
        const auto end = static_cast<UINT>(std::uint64_t{i + 1} * source / target);
        return {begin, std::max(end, begin + 1)};
    }
};

// Premultiplied sums of one destination row, one entry of four per destination column.
void accumulate(const BYTE* bgra, const std::vector<Span>& columns, std::vector<std::uint64_t>& sums) {
    for (std::size_t x = 0; x < columns.size(); ++x) {
        std::uint64_t* s = &sums[4 * x];
        for (UINT c = columns[x].begin; c < columns[x].end; ++c) {
            const BYTE* p = bgra + 4 * c;
            const unsigned a = p[3];
            if (a == 255) {
                s[0] += p[0];
                s[1] += p[1];
                s[2] += p[2];
            } else {
                s[0] += (p[0] * a + 127) / 255;
                s[1] += (p[1] * a + 127) / 255;
                s[2] += (p[2] * a + 127) / 255;
            }
            s[3] += a;
        }
    }
}

} // namespace

Status Thumbnail::make(Bitmap& source, UINT width, UINT height, std::unique_ptr<Bitmap>& out) {
    if (!source.isDecoded() && source.deferredDecoder()) {
        std::unique_ptr<Bitmap> reduced;
        const Status status = source.deferredDecoder()->decodeReduced(width, height, reduced);
        if (status != Ok)
            return status;
        return areaAverage(*reduced, width, height, out);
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
    std::vector<Span> columns(width);
    for (UINT x = 0; x < width; ++x)
        columns[x] = Span::of(x, width, source.width());
    const PixelConverter converter(source.format(), source.palette());
    std::vector<BYTE> bgra(std::size_t{source.width()} * 4);
    std::vector<std::uint64_t> sums(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        const Span rows = Span::of(y, height, source.height());
        std::fill(sums.begin(), sums.end(), 0);
        for (UINT r = rows.begin; r < rows.end; ++r) {
            converter.toBgra(source.row(r), 0, source.width(), bgra.data());
            accumulate(bgra.data(), columns, sums);
        }
        BYTE* target = thumb->row(y);
        for (UINT x = 0; x < width; ++x) {
            const std::uint64_t count =
                std::uint64_t{rows.end - rows.begin} * (columns[x].end - columns[x].begin);
            for (int c = 0; c < 4; ++c)
                target[4 * x + c] = static_cast<BYTE>((sums[4 * x + c] + count / 2) / count);
        }
    }
    thumb->setResolution(source.dpiX(), source.dpiY());
    out = std::move(thumb);
    return Ok;
}

} // namespace orl::gdiplus
