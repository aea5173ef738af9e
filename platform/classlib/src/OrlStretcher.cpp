#include "OrlStretcher.h"

#include <classlib/WinGdi.h>

#include <vector>

namespace {

// The source span [first, last) that destination index i covers, at least one pixel wide.
struct Span {
    int first;
    int last;
};

std::vector<Span> spans(int sourceLength, int destinationLength) {
    std::vector<Span> result(static_cast<size_t>(destinationLength));
    for (int i = 0; i < destinationLength; ++i) {
        auto first = static_cast<int>(static_cast<long long>(i) * sourceLength / destinationLength);
        auto last = static_cast<int>(static_cast<long long>(i + 1) * sourceLength / destinationLength);
        result[static_cast<size_t>(i)] = {first, std::max(last, first + 1)};
    }
    return result;
}

QRgb average(const QImage& source, Span xs, Span ys) {
    unsigned long long r = 0, g = 0, b = 0;
    for (int y = ys.first; y < ys.last; ++y) {
        auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = xs.first; x < xs.last; ++x) {
            r += qRed(row[x]);
            g += qGreen(row[x]);
            b += qBlue(row[x]);
        }
    }
    unsigned long long n = static_cast<unsigned long long>(xs.last - xs.first) *
                           static_cast<unsigned long long>(ys.last - ys.first);
    return qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                static_cast<int>((b + n / 2) / n));
}

template <class Combine> QRgb combine(const QImage& source, Span xs, Span ys, QRgb start, Combine op) {
    QRgb value = start;
    for (int y = ys.first; y < ys.last; ++y) {
        auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = xs.first; x < xs.last; ++x)
            value = op(value, row[x]);
    }
    return value | 0xFF000000u;
}

QRgb pixelFor(const QImage& source, Span xs, Span ys, int mode) {
    switch (mode) {
    case HALFTONE:
        return average(source, xs, ys);
    case BLACKONWHITE:
        return combine(source, xs, ys, 0xFFFFFFFFu, [](QRgb a, QRgb b) { return a & b; });
    case WHITEONBLACK:
        return combine(source, xs, ys, 0u, [](QRgb a, QRgb b) { return a | b; });
    default:
        return reinterpret_cast<const QRgb*>(source.constScanLine(ys.first))[xs.first];
    }
}

} // namespace

QImage OrlStretcher::Stretch(const QImage& source, QSize size, int stretchMode) {
    if (source.size() == size)
        return source;
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    const std::vector<Span> columns = spans(source.width(), size.width());
    const std::vector<Span> rows = spans(source.height(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] =
                pixelFor(source, columns[static_cast<size_t>(x)], rows[static_cast<size_t>(y)], stretchMode);
    }
    return result;
}
