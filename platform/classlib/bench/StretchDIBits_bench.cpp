// The page view renders a scanned page once per zoom with StretchDIBits in HALFTONE mode. Measured
// against Qt's own smooth scaling of the same pixels in the same run; compare the two times.
#include <classlib/WinGdi.h>

#include <QImage>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// An A4 page at 300 dpi, 24-bit, as the reader hands it to PaintToDC.
constexpr int kWidth = 2480, kHeight = 3508;
constexpr int kTargetWidth = 620, kTargetHeight = 877;

struct Page {
    Page() : stride((kWidth * 3 + 3) / 4 * 4), pixels(static_cast<size_t>(stride) * kHeight) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<BYTE>((i * 7919) >> 3);
        header = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    }
    int stride;
    std::vector<BYTE> pixels;
    BITMAPINFOHEADER header;
};

const Page& page() {
    static Page p;
    return p;
}

void StretchDIBitsHalftone(benchmark::State& state) {
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kTargetWidth, kTargetHeight);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetStretchBltMode(memory, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int lines = ::StretchDIBits(memory, 0, 0, kTargetWidth, kTargetHeight, 0, 0, kWidth, kHeight,
                                    page().pixels.data(), reinterpret_cast<const BITMAPINFO*>(&page().header),
                                    DIB_RGB_COLORS, SRCCOPY);
        benchmark::DoNotOptimize(lines);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}
BENCHMARK(StretchDIBitsHalftone)->Arg(HALFTONE)->Arg(COLORONCOLOR)->Unit(benchmark::kMillisecond);

// Reference: Qt's smooth scaling of an image already in memory (no DIB decoding).
void QtSmoothScaleReference(benchmark::State& state) {
    QImage source(page().pixels.data(), kWidth, kHeight, page().stride, QImage::Format_BGR888);
    for (auto _ : state) {
        QImage scaled =
            source.scaled(kTargetWidth, kTargetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(QtSmoothScaleReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
