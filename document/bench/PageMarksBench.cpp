// The separator marks of a page (patch code and barcodes) read from generated A4 pages at 300 dpi,
// each beside the reference it is judged against: the station's own load of the same file into a
// raster page record, which every stored page costs anyway. run.sh turns them into ratios.
#include "TestSheet.h"

#include <document/PageMarksReader.h>
#include <imagefile/CRasterPage.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using orl::test::Feed;
using orl::test::PageFile;
using orl::test::TestSheet;

constexpr double kA4Width = 8.27;
constexpr double kA4Height = 11.69;

enum Page { kLetterG4, kLetterJpeg, kPatchG4, kPatchJpeg, kPages };

// A letter with a Code 128 number in its head, and a patch sheet, both full of print.
TestSheet Letter() {
    TestSheet sheet(kA4Width, kA4Height);
    sheet.Barcode("Code128", "DOC-2026-0042", 0.8, 0.6, 0.013);
    sheet.Text(0.8, 1.8, 6.6, 36);
    return sheet;
}

TestSheet PatchSheet() {
    TestSheet sheet(kA4Width, kA4Height);
    sheet.PatchCode("0101", 1, 1, 6.2);
    sheet.Text(0.8, 2.5, 6.6, 30);
    return sheet;
}

class Pages {
public:
    Pages() : m_folder(std::filesystem::temp_directory_path() / ("document_bench." + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_folder);
        const TestSheet letter = Letter(), patch = PatchSheet();
        letter.Save(Path(kLetterG4), PageFile::G4, Feed{300});
        letter.Save(Path(kLetterJpeg), PageFile::ColourJpeg, Feed{300});
        patch.Save(Path(kPatchG4), PageFile::G4, Feed{300, 1, false});
        patch.Save(Path(kPatchJpeg), PageFile::ColourJpeg, Feed{300, 1, false});
    }
    ~Pages() { std::filesystem::remove_all(m_folder); }

    std::filesystem::path Path(int page) const {
        static const char* const names[kPages] = {"letter.tif", "letter.jpg", "patch.tif", "patch.jpg"};
        return m_folder / names[page];
    }

private:
    std::filesystem::path m_folder;
};

const Pages& TestPages() {
    static const Pages pages;
    return pages;
}

void Load(benchmark::State& state) {
    const std::u8string name = TestPages().Path(static_cast<int>(state.range(0))).u8string();
    const std::u16string path(name.begin(), name.end());
    for (auto _ : state) {
        CRasterPage page;
        if (page.LoadFromFile(reinterpret_cast<LPCWSTR>(path.c_str())) != 0)
            state.SkipWithError("the page does not load");
        benchmark::DoNotOptimize(page.m_rows);
    }
}

void ReadMarks(benchmark::State& state) {
    const std::string path = TestPages().Path(static_cast<int>(state.range(0))).string();
    const orl::PageMarksReader reader;
    for (auto _ : state) {
        const auto marks = reader.Read(path);
        if (!marks || (state.range(0) >= kPatchG4 ? !marks->IsSeparatorSheet() : marks->barcodes.size() != 1))
            state.SkipWithError("the marks are not read");
        benchmark::DoNotOptimize(marks);
    }
}

BENCHMARK(Load)->DenseRange(0, kPages - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadMarks)->DenseRange(0, kPages - 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
