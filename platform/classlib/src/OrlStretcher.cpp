#include "OrlStretcher.h"

#include <classlib/WinGdi.h>

#include <array>
#include <bit>
#include <cstdint>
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

// HALFTONE sums a row's pixels byte by byte, blue, green, red (and a fourth byte it ignores), as
// both a colour DIB and a QRgb in memory lay them out. One plain loop over bytes, which the compiler
// turns into vector adds.
static_assert(std::endian::native == std::endian::little);
constexpr size_t kBlue = 0;
constexpr size_t kGreen = 1;
constexpr size_t kRed = 2;
constexpr size_t kQRgbBytes = 4;

// Division of 32-bit numbers by a fixed divisor as one multiplication (Lemire, Kaser and Kurz, 2019):
// with M = ceil(2^64 / d), x / d is the high half of M * x, exactly, for every 32-bit x and d > 1.
struct ExactDivisor {
    std::uint32_t divisor = 0;
    std::uint64_t magic = 0;

    ExactDivisor() = default;
    explicit ExactDivisor(std::uint32_t d) : divisor(d), magic(d > 1 ? UINT64_MAX / d + 1 : 0) {}

    std::uint32_t Divide(std::uint32_t x) const {
        if (divisor == 1)
            return x;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(magic) * x) >> 64);
    }
};

// No span of spans(sourceLength, destinationLength) is longer.
int longestSpan(int sourceLength, int destinationLength) {
    return destinationLength > 0 ? std::max(1, (sourceLength + destinationLength - 1) / destinationLength)
                                 : 1;
}

// Combines the rows of one destination row's span column by column, then the columns of each
// destination pixel's span: the box is separable in every mode.
class RowCombiner {
public:
    // `rowsPerSpan`: the most source rows one destination row combines.
    RowCombiner(int width, int mode, int rowsPerSpan, size_t bytesPerPixel = kQRgbBytes)
        : m_mode(mode), m_bytesPerPixel(bytesPerPixel), m_narrow(rowsPerSpan <= kNarrowRows),
          m_narrowSum(mode == HALFTONE && m_narrow ? static_cast<size_t>(width) * bytesPerPixel : 0),
          m_sum(mode == HALFTONE && !m_narrow ? static_cast<size_t>(width) * bytesPerPixel : 0),
          m_bits(static_cast<size_t>(width)) {}

    void Start() {
        std::fill(m_narrowSum.begin(), m_narrowSum.end(), 0);
        std::fill(m_sum.begin(), m_sum.end(), 0);
        std::fill(m_bits.begin(), m_bits.end(), m_mode == BLACKONWHITE ? 0xFFFFFFFFu : 0u);
        m_rows = 0;
    }

    // HALFTONE only: a row of m_bytesPerPixel bytes a pixel.
    void AddBytes(const std::uint8_t* bytes) {
        if (m_narrow)
            AddInto(m_narrowSum, bytes);
        else
            AddInto(m_sum, bytes);
        ++m_rows;
    }

    void Add(const QRgb* row) {
        const size_t width = m_bits.size();
        if (m_mode == HALFTONE) {
            AddBytes(reinterpret_cast<const std::uint8_t*>(row));
            return;
        }
        if (m_mode == BLACKONWHITE) {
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
            const std::array<unsigned long long, 3> sums =
                m_narrow ? SpanSums(m_narrowSum, xs) : SpanSums(m_sum, xs);
            const unsigned long long n = static_cast<unsigned long long>(xs.last - xs.first) * m_rows;
            if (n >= kNarrowDivisor) {
                const auto mean = [n](unsigned long long sum) { return static_cast<int>((sum + n / 2) / n); };
                return qRgb(mean(sums[kRed]), mean(sums[kGreen]), mean(sums[kBlue]));
            }
            const ExactDivisor& divisor = DivisorFor(static_cast<std::uint32_t>(n));
            const auto mean = [&divisor, n](unsigned long long sum) {
                return static_cast<int>(divisor.Divide(static_cast<std::uint32_t>(sum + n / 2)));
            };
            return qRgb(mean(sums[kRed]), mean(sums[kGreen]), mean(sums[kBlue]));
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
    // Up to this many rows, column sums of bytes fit 16 bits: half the memory traffic of 32.
    static constexpr int kNarrowRows = 257;
    // Below this many pixels in a box every sum fits 32 bits, whose division is much the cheaper.
    static constexpr unsigned long long kNarrowDivisor = 1ull << 24;

    // Blue, green and red sums over the columns of a span.
    template <class Sum>
    std::array<unsigned long long, 3> SpanSums(const std::vector<Sum>& sums, Span xs) const {
        unsigned long long blue = 0, green = 0, red = 0;
        for (size_t x = static_cast<size_t>(xs.first); x < static_cast<size_t>(xs.last); ++x) {
            const Sum* pixel = &sums[m_bytesPerPixel * x];
            blue += pixel[kBlue];
            green += pixel[kGreen];
            red += pixel[kRed];
        }
        return {blue, green, red};
    }

    // A destination row's boxes come in two widths at most, so two divisors serve a whole row.
    const ExactDivisor& DivisorFor(std::uint32_t n) const {
        for (const ExactDivisor& known : m_divisors)
            if (known.divisor == n)
                return known;
        m_nextDivisor = 1 - m_nextDivisor;
        return m_divisors[m_nextDivisor] = ExactDivisor(n);
    }

    template <class Sum> static void AddInto(std::vector<Sum>& sums, const std::uint8_t* bytes) {
        Sum* sum = sums.data();
        const size_t count = sums.size();
        for (size_t i = 0; i < count; ++i)
            sum[i] = static_cast<Sum>(sum[i] + bytes[i]);
    }

    int m_mode;
    size_t m_bytesPerPixel;
    bool m_narrow;
    std::vector<std::uint16_t> m_narrowSum;
    // At most 255 times the tallest source (2^17 rows): no overflow.
    std::vector<std::uint32_t> m_sum;
    std::vector<QRgb> m_bits;
    unsigned long long m_rows = 0;
    mutable std::array<ExactDivisor, 2> m_divisors;
    mutable int m_nextDivisor = 0;
};

} // namespace

namespace {

// Each destination row combines the source rows of its span (through `addRow`), then each of its
// pixels the columns of the pixel's span.
template <class AddRow>
QImage CombineRows(QSize source, QSize size, RowCombiner& combiner, const AddRow& addRow) {
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull() || source.isEmpty())
        return QImage();
    const std::vector<Span> columns = spans(source.width(), size.width());
    const std::vector<Span> rows = spans(source.height(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        const Span ys = rows[static_cast<size_t>(y)];
        combiner.Start();
        for (int r = ys.first; r < (combiner.WantsAllRows() ? ys.last : ys.first + 1); ++r)
            addRow(r);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = combiner.Pixel(columns[static_cast<size_t>(x)]);
    }
    return result;
}

} // namespace

QImage OrlStretcher::Stretch(QSize source, const RowReader& read, QSize size, int stretchMode) {
    std::vector<QRgb> row(static_cast<size_t>(std::max(source.width(), 0)));
    RowCombiner combiner(source.width(), stretchMode, longestSpan(source.height(), size.height()));
    return CombineRows(source, size, combiner, [&](int r) {
        read(r, row.data());
        combiner.Add(row.data());
    });
}

QImage OrlStretcher::Average(QSize source, int bytesPerPixel, const ByteRowReader& read, QSize size) {
    RowCombiner combiner(source.width(), HALFTONE, longestSpan(source.height(), size.height()),
                         static_cast<size_t>(bytesPerPixel));
    return CombineRows(source, size, combiner, [&](int r) { combiner.AddBytes(read(r)); });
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
