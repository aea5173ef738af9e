// Timings of the raster page record on generated A4 pages at 300 dpi, each beside the reference it
// is judged against: the imaging API's own load of the same file, or the bare libtiff or libjpeg
// loop over it. run.sh turns them into ratios.
#include "CGdiPlusScope.h"
#include "GreyReduction.h"
#include "MemoryCanvas.h"

#include <imagefile/CGdiBitmap.h>
#include <imagefile/CRasterPage.h>
#include <imagefile/ReadImageFileInfo.h>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <tiffio.h>

#include "EncoderByMimeType.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr INT kA4Width = 2480;
constexpr INT kA4Height = 3508;
constexpr UINT kJpegQuality90 = 0x0200005A;
constexpr UINT kTiffG4 = 0x01000003;
constexpr UINT kTiffUncompressed = 0x01000000;
// The colour page as the scanner delivers it: 200 x 200 mm at 300 dpi, in strips of 256 KiB.
constexpr INT kScanSide = 2362;
constexpr uint32_t kScanStripBytes = 256 * 1024;

std::u16string Utf16(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::u16string(text.begin(), text.end());
}

void Allocate(CRasterPage& page, UINT bitCount) {
    page.m_width = kA4Width;
    page.m_height = kA4Height;
    page.m_bitCount = bitCount;
    page.m_stride = static_cast<INT>((kA4Width * bitCount + 31) / 32 * 4);
    page.m_xDpi = page.m_yDpi = 300;
    if (!page.AllocateRows())
        std::abort();
}

// Lines of word-like ink blocks on white, as a scanned letter looks.
bool IsInk(std::mt19937& random, INT row, INT column) {
    const INT line = row % 60;
    const INT word = column % 140;
    return row > 200 && row < kA4Height - 200 && column > 180 && column < kA4Width - 180 && line > 20 &&
           line < 48 && word < 110 && random() % 3 != 0;
}

void DrawColourPage(CRasterPage& page) {
    std::mt19937 random(7);
    for (INT row = 0; row < page.m_height; ++row) {
        BYTE* pixel = page.m_rows[row];
        for (INT column = 0; column < page.m_width; ++column, pixel += 3) {
            const bool ink = IsInk(random, row, column);
            pixel[0] = ink ? 40 : static_cast<BYTE>(200 + column % 50);
            pixel[1] = ink ? 30 : static_cast<BYTE>(210 + row % 40);
            pixel[2] = ink ? 120 : static_cast<BYTE>(230 + (row + column) % 25);
        }
    }
}

void DrawBilevelPage(CRasterPage& page) {
    std::mt19937 random(7);
    for (INT row = 0; row < page.m_height; ++row) {
        BYTE* bytes = page.m_rows[row];
        std::fill_n(bytes, page.m_stride, BYTE{0});
        for (INT column = 0; column < page.m_width; ++column)
            if (IsInk(random, row, column))
                bytes[column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
    }
}

// The page writer writes no PNG; the imaging API does.
bool Save(CRasterPage& page, const std::u16string& path, UINT code) {
    if (!path.ends_with(u"png"))
        return page.SaveToFile(path.c_str(), code) == 1;
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(page.m_width, page.m_height, page.m_stride, Gdiplus::PixelFormat24bppRGB,
                      page.m_bits.get());
    return bitmap.Save(path.c_str(), orl::gdiplus::tools::encoderByMimeType(u"image/png"), nullptr) ==
           Gdiplus::Ok;
}

// The page in every format the reader meets, as the scanner, the station and other programs write it.
struct FormatPage {
    const char* name;
    const char* file;
    UINT bitCount;
    UINT code;
};

constexpr FormatPage kFormatPages[] = {
    {"jpeg-colour", "colour.jpg", 24, kJpegQuality90},
    {"tiff-g4-bilevel", "bilevel.tif", 1, kTiffG4},
    {"tiff-colour", "scanned.tif", 24, kTiffUncompressed},
    {"png-colour", "colour.png", 24, 0},
    {"bmp-colour", "colour.bmp", 24, 0},
    {"gif-bilevel", "bilevel.gif", 1, 0},
};

// The scanner's page file: uncompressed colour rows written with libtiff, as the scanning library does.
void WriteScannedTiff(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        std::abort();
    const uint32_t rowBytes = 3 * kScanSide;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kScanSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kScanSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kScanStripBytes / rowBytes);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0f);
    std::vector<BYTE> row(rowBytes);
    for (uint32_t y = 0; y < kScanSide; ++y) {
        for (uint32_t x = 0; x < rowBytes; ++x)
            row[x] = static_cast<BYTE>((x * 7 + y * 3) ^ (x / 97));
        if (TIFFWriteScanline(tiff, row.data(), y, 0) != 1)
            std::abort();
    }
    TIFFClose(tiff);
}

struct Pages {
    std::filesystem::path folder;
    std::u16string colourJpeg;
    std::u16string bilevelTiff;
    std::u16string savedJpeg;
    std::u16string scannedTiff;
    std::vector<std::u16string> formatFiles;

    Pages()
        : folder(std::filesystem::temp_directory_path() / ("imagefile_bench_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder);
        savedJpeg = Utf16(folder / "saved.jpg");
        CRasterPage colour;
        Allocate(colour, 24);
        DrawColourPage(colour);
        CRasterPage bilevel;
        Allocate(bilevel, 1);
        DrawBilevelPage(bilevel);
        for (const FormatPage& format : kFormatPages) {
            formatFiles.push_back(Utf16(folder / format.file));
            CRasterPage& page = format.bitCount == 1 ? bilevel : colour;
            if (!Save(page, formatFiles.back(), format.code))
                std::abort();
        }
        colourJpeg = formatFiles[0];
        bilevelTiff = formatFiles[1];
        WriteScannedTiff(folder / "scanned-strips.tif");
        scannedTiff = Utf16(folder / "scanned-strips.tif");
    }
    ~Pages() { std::filesystem::remove_all(folder); }
};

const Pages& GeneratedPages() {
    static const Pages pages;
    return pages;
}

const std::u16string& PageFile(const benchmark::State& state) {
    return state.range(0) == 24 ? GeneratedPages().colourJpeg : GeneratedPages().bilevelTiff;
}

// What the imaging API itself does to read the page: open, decode, hand out the pixels.
void ImagingApiLoad(benchmark::State& state) {
    const std::u16string& file = PageFile(state);
    const Gdiplus::PixelFormat format =
        state.range(0) == 24 ? Gdiplus::PixelFormat24bppRGB : Gdiplus::PixelFormat1bppIndexed;
    for (auto _ : state) {
        CGdiPlusScope gdiplus;
        CGdiBitmap bitmap(file.c_str());
        Gdiplus::BitmapData data{};
        const Gdiplus::Rect whole{0, 0, kA4Width, kA4Height};
        if (bitmap.LockBits(whole, Gdiplus::ImageLockModeRead, format, &data) != Gdiplus::Ok)
            state.SkipWithError("the imaging API could not read the page");
        benchmark::DoNotOptimize(data.Scan0);
        bitmap.UnlockBits(&data);
    }
}

void LoadFromFile(benchmark::State& state) {
    const std::u16string& file = PageFile(state);
    CRasterPage page;
    for (auto _ : state)
        if (page.LoadFromFile(file.c_str()) != 0)
            state.SkipWithError("the record could not load the page");
}

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// libtiff's own strip loop over the scanned page: every strip decoded into its rows of one buffer.
void BareLibtiffStrips(benchmark::State& state) {
    const std::string file = Narrow(GeneratedPages().scannedTiff);
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(file.c_str(), "r");
        const tmsize_t stripBytes = TIFFStripSize(tiff);
        const auto pixels = std::make_unique_for_overwrite<BYTE[]>(
            static_cast<std::size_t>(TIFFScanlineSize(tiff)) * kScanSide);
        BYTE* target = pixels.get();
        for (tstrip_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
            const tmsize_t read = TIFFReadEncodedStrip(tiff, strip, target, stripBytes);
            if (read < 0)
                state.SkipWithError("libtiff could not read a strip");
            target += read;
        }
        benchmark::DoNotOptimize(pixels.get());
        TIFFClose(tiff);
    }
}

void LoadScannedTiff(benchmark::State& state) {
    const std::u16string& file = GeneratedPages().scannedTiff;
    CRasterPage page;
    for (auto _ : state)
        if (page.LoadFromFile(file.c_str()) != 0)
            state.SkipWithError("the record could not load the page");
}

// libjpeg decoding the colour page, read whole, at 1/8 scale: the floor of a thumbnail made through it.
void BareLibjpegEighth(benchmark::State& state) {
    const std::string file = Narrow(GeneratedPages().colourJpeg);
    for (auto _ : state) {
        std::FILE* input = std::fopen(file.c_str(), "rb");
        std::vector<BYTE> bytes(std::filesystem::file_size(file));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), input));
        std::fclose(input);
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        info.scale_num = 1;
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        std::vector<BYTE> row(std::size_t{info.output_width} * 3);
        JSAMPROW rows[] = {row.data()};
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows, 1);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
}

void MakeThumbnail(benchmark::State& state) {
    const std::u16string& file = PageFile(state);
    for (auto _ : state) {
        CRasterPage page;
        if (page.MakeThumbnail(file.c_str(), 150, 150) != 1)
            state.SkipWithError("no thumbnail");
    }
}

void SaveJpeg(benchmark::State& state) {
    CRasterPage page;
    page.LoadFromFile(GeneratedPages().colourJpeg.c_str());
    for (auto _ : state)
        if (page.SaveToFile(GeneratedPages().savedJpeg.c_str(), 0) != 1)
            state.SkipWithError("the page was not written");
}

// The grey reduction's own work for a 600-pixel-wide rendering, without the device context.
void GreyReduction600(benchmark::State& state) {
    CRasterPage page;
    page.LoadFromFile(GeneratedPages().bilevelTiff.c_str());
    const int width = 600;
    const int height = kA4Height * width / kA4Width;
    std::vector<BYTE> grey(static_cast<std::size_t>(width) * height);
    for (auto _ : state) {
        ReduceToGrey(page, width, height, PlanGreyReduction(page.m_height, height), grey.data(), width);
        benchmark::DoNotOptimize(grey.data());
    }
}

// The thumbnail strip's and the page view's renderings: a 600-pixel-wide bilevel page takes the
// grey reduction, the colour page fitted to an 800-pixel-high window a halftone stretch.
void PaintToDC(benchmark::State& state) {
    const bool bilevel = state.range(0) == 1;
    CRasterPage page;
    page.LoadFromFile(bilevel ? GeneratedPages().bilevelTiff.c_str() : GeneratedPages().colourJpeg.c_str());
    const int width = bilevel ? 600 : kA4Width * 800 / kA4Height;
    const int height = bilevel ? kA4Height * 600 / kA4Width : 800;
    fixtures::MemoryCanvas canvas(width, height, RGB(255, 255, 255));
    for (auto _ : state)
        if (page.PaintToDC(canvas.Dc(), 0, 0, width, height, 1) != 0)
            state.SkipWithError("the page was not drawn");
}

// Size, depth and resolution of a page against loading it, in each format.
void LoadFormat(benchmark::State& state) {
    const std::u16string& file = GeneratedPages().formatFiles[static_cast<std::size_t>(state.range(0))];
    CRasterPage page;
    for (auto _ : state)
        if (page.LoadFromFile(file.c_str()) != 0)
            state.SkipWithError("the record could not load the page");
}

void ReadInfo(benchmark::State& state) {
    const std::u16string& file = GeneratedPages().formatFiles[static_cast<std::size_t>(state.range(0))];
    int width = 0, height = 0, bitCount = 0, xDpi = 0, yDpi = 0, reserved = 0;
    for (auto _ : state) {
        ReadImageFileInfo(file.c_str(), width, height, bitCount, xDpi, yDpi, reserved);
        if (width != kA4Width)
            state.SkipWithError("no size read");
    }
}

void RegisterFormats() {
    for (std::size_t i = 0; i < std::size(kFormatPages); ++i) {
        const std::string name = kFormatPages[i].name;
        benchmark::RegisterBenchmark(("LoadFormat/" + name).c_str(), LoadFormat)
            ->Arg(static_cast<int64_t>(i))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ReadImageFileInfo/" + name).c_str(), ReadInfo)
            ->Arg(static_cast<int64_t>(i))
            ->Unit(benchmark::kMillisecond);
    }
}

BENCHMARK(ImagingApiLoad)->Arg(24)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromFile)->Arg(24)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeThumbnail)->Arg(24)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibtiffStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadScannedTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibjpegEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(GreyReduction600)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintToDC)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RegisterFormats();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
