#include "OrlStretcher.h"

#include <classlib/WinGdi.h>

#include <cstring>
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

// Combines the rows of one destination row's span column by column, then the columns of each
// destination pixel's span: the box is separable in every mode.
class RowCombiner {
public:
    RowCombiner(int width, int mode)
        : m_mode(mode), m_sum(static_cast<size_t>(width) * 3), m_bits(static_cast<size_t>(width)) {}

    void Start() {
        std::fill(m_sum.begin(), m_sum.end(), 0);
        std::fill(m_bits.begin(), m_bits.end(), m_mode == BLACKONWHITE ? 0xFFFFFFFFu : 0u);
        m_rows = 0;
    }

    void Add(const QRgb* row) {
        const size_t width = m_bits.size();
        if (m_mode == HALFTONE) {
            for (size_t x = 0; x < width; ++x) {
                m_sum[3 * x] += qRed(row[x]);
                m_sum[3 * x + 1] += qGreen(row[x]);
                m_sum[3 * x + 2] += qBlue(row[x]);
            }
        } else if (m_mode == BLACKONWHITE) {
            for (size_t x = 0; x < width; ++x)
                m_bits[x] &= row[x];
        } else if (m_mode == WHITEONBLACK) {
            for (size_t x = 0; x < width; ++x)
                m_bits[x] |= row[x];
        } else if (m_rows == 0) {
            std::memcpy(m_bits.data(), row, width * sizeof(QRgb));
        }
        ++m_rows;
    }

    QRgb Pixel(Span xs) const {
        if (m_mode == HALFTONE) {
            unsigned long long r = 0, g = 0, b = 0;
            for (int x = xs.first; x < xs.last; ++x) {
                r += m_sum[3 * static_cast<size_t>(x)];
                g += m_sum[3 * static_cast<size_t>(x) + 1];
                b += m_sum[3 * static_cast<size_t>(x) + 2];
            }
            const unsigned long long n = static_cast<unsigned long long>(xs.last - xs.first) * m_rows;
            return qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                        static_cast<int>((b + n / 2) / n));
        }
        QRgb value = m_bits[static_cast<size_t>(xs.first)];
        for (int x = xs.first + 1; x < xs.last; ++x) {
            if (m_mode == BLACKONWHITE)
                value &= m_bits[static_cast<size_t>(x)];
            else if (m_mode == WHITEONBLACK)
                value |= m_bits[static_cast<size_t>(x)];
        }
        return value | 0xFF000000u;
    }

    // COLORONCOLOR keeps only the first row of each span.
    bool WantsAllRows() const {
        return m_mode == HALFTONE || m_mode == BLACKONWHITE || m_mode == WHITEONBLACK;
    }

private:
    int m_mode;
    std::vector<unsigned long long> m_sum;
    std::vector<QRgb> m_bits;
    unsigned long long m_rows = 0;
};

} // namespace

QImage OrlStretcher::Stretch(QSize source, const RowReader& read, QSize size, int stretchMode) {
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull() || source.isEmpty())
        return QImage();
    const std::vector<Span> columns = spans(source.width(), size.width());
    const std::vector<Span> rows = spans(source.height(), size.height());
    std::vector<QRgb> row(static_cast<size_t>(source.width()));
    RowCombiner combiner(source.width(), stretchMode);
    for (int y = 0; y < size.height(); ++y) {
        const Span ys = rows[static_cast<size_t>(y)];
        combiner.Start();
        for (int r = ys.first; r < (combiner.WantsAllRows() ? ys.last : ys.first + 1); ++r) {
            read(r, row.data());
            combiner.Add(row.data());
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = combiner.Pixel(columns[static_cast<size_t>(x)]);
    }
    return result;
}

QImage OrlStretcher::Stretch(const QImage& source, QSize size, int stretchMode) {
    if (source.size() == size)
        return source;
    return Stretch(
        source.size(),
        [&source](int row, QRgb* out) {
            std::memcpy(out, source.constScanLine(row), static_cast<size_t>(source.width()) * 4);
        },
        size, stretchMode);
}
