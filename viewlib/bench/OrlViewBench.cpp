// Timings of the views on the paths an operator waits for. The strip's repaint is measured with 10,
// 100 and 1,000 thumbnails: its cost must not grow with the list (1,000 at most 1.5x of 10). The fit
// of an A4 colour page is measured beside its own reference, the bare load of the same file: opening
// and fitting costs at most twice the load.
//
//   QT_QPA_PLATFORM=offscreen build-<name>/viewlib/viewlib_bench --benchmark_min_time=0.5
#include <viewlib/COrlImageView.h>
#include <viewlib/CThumbnailView.h>

#include "../tests/ViewFixtures.h"

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

ViewFixtures::HostWindow& Host() {
    static ViewFixtures::HostWindow host;
    return host;
}

// An A4 page at 300 dpi in colour, as the scanner's JPEG pages arrive.
CString A4Page() {
    static const CString path = [] {
        QImage page(2480, 3508, QImage::Format_RGB888);
        page.fill(QColor(235, 230, 220));
        for (int line = 300; line < 3200; line += 60)
            for (int word = 200; word < 2280; word += 140)
                for (int y = line; y < line + 28; ++y)
                    for (int x = word; x < word + 110; ++x)
                        page.setPixelColor(x, y, QColor(40, 30, 120));
        const QString file = Folder().filePath("a4.jpg");
        page.save(file, "JPEG", 90);
        return CString(file);
    }();
    return path;
}

template <class View> View* MakeView(int width, int height) {
    auto* view = static_cast<View*>(View::CreateObject());
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), Host().get(), 1);
    return view;
}

void StripRepaint(benchmark::State& state) {
    auto* strip = MakeView<CThumbnailView>(140, 1000);
    const CString picture(ViewFixtures::WriteImage(Folder(), "thumb.png", 150, 106, QColor(0, 0, 255)));
    for (int i = 0; i < state.range(0); ++i)
        strip->OnAddImage(picture);
    // A repaint the framework cannot skip: the whole client area is painted into a picture.
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewFixtures::Shown(*strip));
    strip->DestroyWindow();
}
BENCHMARK(StripRepaint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void LoadA4Reference(benchmark::State& state) {
    const CString path = A4Page();
    CRasterPage page;
    for (auto _ : state)
        benchmark::DoNotOptimize(page.LoadFromFile(path));
}
BENCHMARK(LoadA4Reference)->Unit(benchmark::kMillisecond);

void OpenAndFitA4(benchmark::State& state) {
    const CString path = A4Page();
    auto* view = MakeView<COrlImageView>(1000, 1400);
    for (auto _ : state) {
        view->OpenImage(path);
        view->OnFitPage();
    }
    view->DestroyWindow();
}
BENCHMARK(OpenAndFitA4)->Unit(benchmark::kMillisecond);

void ZoomStepA4(benchmark::State& state) {
    auto* view = MakeView<COrlImageView>(1000, 1400);
    view->OpenImage(A4Page());
    view->OnFitPage();
    bool enlarge = true;
    for (auto _ : state) {
        if (enlarge)
            view->OnZoomOut();
        else
            view->OnZoomIn();
        enlarge = !enlarge;
    }
    view->DestroyWindow();
}
BENCHMARK(ZoomStepA4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ViewFixtures::EnsureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
