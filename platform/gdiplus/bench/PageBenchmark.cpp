// Times the imaging API on an A4 page at 300 dpi (2480 x 3508) that it draws itself, against the
// reference tools of the field on the same files in the same run, and prints the ratios:
//   JPEG load (decode to 24-bit)      vs djpeg            target <= 1.3
//   JPEG save at quality 75           vs cjpeg -quality 75 target <= 1.2
//   G4 TIFF load (decode to 1-bit)    vs tiffcp -c none   target <= 1.3
//   150 x 150 box thumbnail of JPEG   vs djpeg            target <= 0.333
//   djpeg -scale 1/8                  vs djpeg            (the floor of the line above)
// Each figure is the median of several runs, ours and the tool's taken in turn. The tools' times
// include starting their process; ours include opening the file.
#include <gdiplus/GdiPlusFlat.h>

#include "../tools/EncoderByMimeType.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace Gdiplus;

extern char** environ;

namespace {

constexpr UINT kWidth = 2480;
constexpr UINT kHeight = 3508;
constexpr int kRuns = 7;

std::u16string widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// A document-like page: text lines of dark blocks on white, a photograph-like colour area.
std::vector<BYTE> drawPage(INT stride) {
    std::vector<BYTE> page(static_cast<std::size_t>(stride) * kHeight, 255);
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (UINT line = 300; line + 40 < 2400; line += 60)
        for (UINT x = 250; x + 30 < kWidth - 250;) {
            const UINT word = 40 + next() % 160;
            for (UINT y = line; y < line + 36; ++y)
                for (UINT c = x; c < std::min(x + word, kWidth - 250); ++c)
                    if ((next() >> 16) % 5 != 0)
                        std::fill_n(&page[y * stride + 3 * c], 3, static_cast<BYTE>(20 + next() % 40));
            x += word + 25;
        }
    for (UINT y = 2500; y < 3300; ++y)
        for (UINT x = 300; x < 2180; ++x) {
            BYTE* p = &page[y * stride + 3 * x];
            p[0] = static_cast<BYTE>((x * 255 / kWidth + next() % 16) & 0xFF);
            p[1] = static_cast<BYTE>((y * 255 / kHeight + next() % 16) & 0xFF);
            p[2] = static_cast<BYTE>(((x + y) / 7 + next() % 16) & 0xFF);
        }
    return page;
}

void writePpm(const std::string& path, const std::vector<BYTE>& bgr, INT stride) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
    std::vector<char> row(kWidth * 3);
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<char>(bgr[y * stride + 3 * x + 2 - c]);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void runTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(2);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(const char* name, const std::function<void()>& ours, const std::function<void()>& tool,
             double target) {
    std::vector<double> oursMs;
    std::vector<double> toolMs;
    ours(); // warm caches once
    tool();
    for (int i = 0; i < kRuns; ++i) {
        oursMs.push_back(millisecondsOf(ours));
        toolMs.push_back(millisecondsOf(tool));
    }
    const double ratio = median(oursMs) / median(toolMs);
    std::printf("%-28s ours %8.2f ms  reference %8.2f ms  ratio %5.3f  target <= %5.3f  %s\n", name,
                median(oursMs), median(toolMs), ratio, target, ratio <= target ? "met" : "NOT MET");
}

void lockAndRelease(const std::string& path, PixelFormat format) {
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(widen(path).c_str(), &bitmap) != Ok)
        std::exit(3);
    BitmapData data{};
    if (GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, format, &data) != Ok)
        std::exit(3);
    GdipBitmapUnlockBits(bitmap, &data);
    GdipDisposeImage(bitmap);
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    ULONG_PTR token = 0;
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    GdiplusStartup(&token, &input, nullptr);

    const INT stride = static_cast<INT>((kWidth * 3 + 3) / 4 * 4);
    std::vector<BYTE> pixels = drawPage(stride);
    GpBitmap* page = nullptr;
    GdipCreateBitmapFromScan0(kWidth, kHeight, stride, PixelFormat24bppRGB, pixels.data(), &page);
    GdipBitmapSetResolution(page, 300, 300);
    const std::string ppm = dir + "/page.ppm";
    const std::string jpeg = dir + "/page.jpg";
    const std::string g4 = dir + "/page-g4.tif";
    writePpm(ppm, pixels, stride);
    const CLSID jpegEncoder = orl::gdiplus::tools::encoderByMimeType(u"image/jpeg");
    ULONG quality = 75;
    EncoderParameters qualityParameter{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
    GdipSaveImageToFile(page, widen(jpeg).c_str(), &jpegEncoder, &qualityParameter);

    // The bilevel page: the same drawing, thresholded.
    const INT bilevelStride = static_cast<INT>((kWidth + 31) / 32 * 4);
    std::vector<BYTE> bits(static_cast<std::size_t>(bilevelStride) * kHeight, 0);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x)
            if (pixels[y * stride + 3 * x + 1] >= 128)
                bits[y * bilevelStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    GpBitmap* bilevel = nullptr;
    GdipCreateBitmapFromScan0(kWidth, kHeight, bilevelStride, PixelFormat1bppIndexed, bits.data(), &bilevel);
    const CLSID tiffEncoder = orl::gdiplus::tools::encoderByMimeType(u"image/tiff");
    ULONG g4Value = EncoderValueCompressionCCITT4;
    EncoderParameters g4Parameter{1, {{EncoderCompression, 1, EncoderParameterValueTypeLong, &g4Value}}};
    GdipSaveImageToFile(bilevel, widen(g4).c_str(), &tiffEncoder, &g4Parameter);
    GdipDisposeImage(bilevel);

    std::printf("A4 page %ux%u: JPEG %ju bytes, G4 TIFF %ju bytes\n", kWidth, kHeight,
                static_cast<std::uintmax_t>(std::filesystem::file_size(jpeg)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(g4)));
    const auto djpeg = [&] { runTool({"djpeg", "-outfile", "/dev/null", jpeg}); };
    compare(
        "JPEG load vs djpeg", [&] { lockAndRelease(jpeg, PixelFormat24bppRGB); }, djpeg, 1.3);
    const std::string ourCopy = dir + "/ours.jpg";
    compare(
        "JPEG save q75 vs cjpeg",
        [&] { GdipSaveImageToFile(page, widen(ourCopy).c_str(), &jpegEncoder, &qualityParameter); },
        [&] {
            runTool({"cjpeg", "-quality", "75", "-outfile", dir + "/cjpeg.jpg", ppm});
        },
        1.2);
    compare(
        "G4 TIFF load vs tiffcp", [&] { lockAndRelease(g4, PixelFormat1bppIndexed); },
        [&] {
            runTool({"tiffcp", "-c", "none", g4, dir + "/tiffcp.tif"});
        },
        1.3);
    compare(
        "JPEG 150x150 thumb vs djpeg",
        [&] {
            GpBitmap* bitmap = nullptr;
            GdipCreateBitmapFromFile(widen(jpeg).c_str(), &bitmap);
            GpImage* thumb = nullptr;
            // The page fits the 150 x 150 box as 106 x 150.
            GdipGetImageThumbnail(bitmap, 106, 150, &thumb, nullptr, nullptr);
            GdipDisposeImage(thumb);
            GdipDisposeImage(bitmap);
        },
        djpeg, 1.0 / 3.0);
    // What libjpeg's own 1/8 scaling costs on this page: the floor of any thumbnail made with it.
    compare(
        "djpeg -scale 1/8 vs djpeg",
        [&] {
            runTool({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", jpeg});
        },
        djpeg, 1.0 / 3.0);

    GdipDisposeImage(page);
    GdiplusShutdown(token);
    return 0;
}
