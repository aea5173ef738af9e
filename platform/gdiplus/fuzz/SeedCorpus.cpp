// Writes the fuzzers' seed corpus: a small image of every encoder and pixel format the station
// meets, each TIFF compression, into the folder given on the command line.
#include <gdiplus/GdiPlusFlat.h>

#include "../tools/EncoderByMimeType.h"
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// One row of the corpus table. Zero can stand for no parameter because the compression values used
// below, LZW to None, run from 2 to 6.
struct Seed {
    const char* name;
    const char16_t* mime;
    PixelFormat format;
    ULONG compression; // 0: no parameter
};

const Seed kSeeds[] = {
    {"g4.tif", u"image/tiff", PixelFormat1bppIndexed, EncoderValueCompressionCCITT4},
    {"g3.tif", u"image/tiff", PixelFormat1bppIndexed, EncoderValueCompressionCCITT3},
    {"bilevel.tif", u"image/tiff", PixelFormat1bppIndexed, EncoderValueCompressionNone},
    {"grey-lzw.tif", u"image/tiff", PixelFormat8bppIndexed, EncoderValueCompressionLZW},
    {"rgb-lzw.tif", u"image/tiff", PixelFormat24bppRGB, EncoderValueCompressionLZW},
    {"rgba.tif", u"image/tiff", PixelFormat32bppARGB, EncoderValueCompressionNone},
    {"rgb.jpg", u"image/jpeg", PixelFormat24bppRGB, 0},
    {"grey.jpg", u"image/jpeg", PixelFormat8bppIndexed, 0},
    {"bilevel.png", u"image/png", PixelFormat1bppIndexed, 0},
    {"grey.png", u"image/png", PixelFormat8bppIndexed, 0},
    {"rgb.png", u"image/png", PixelFormat24bppRGB, 0},
    {"rgba.png", u"image/png", PixelFormat32bppARGB, 0},
    {"bilevel.bmp", u"image/bmp", PixelFormat1bppIndexed, 0},
    {"grey.bmp", u"image/bmp", PixelFormat8bppIndexed, 0},
    {"rgb.bmp", u"image/bmp", PixelFormat24bppRGB, 0},
    {"rgba.bmp", u"image/bmp", PixelFormat32bppARGB, 0},
    {"indexed.gif", u"image/gif", PixelFormat8bppIndexed, 0},
};

bool writeSeed(const Seed& seed, const std::string& folder) {
    const UINT width = 24;
    const UINT height = 16;
    // Rows are padded to whole 32-bit words. At 24 pixels wide, 1 bit per pixel gives 24 bits and
    // a stride of 4 bytes; 24 bits per pixel gives 576 bits and 72 bytes.
    const INT stride = static_cast<INT>(((width * GetPixelFormatSize(seed.format) + 31) / 32) * 4);
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
    // A fixed pattern with no random source, so each run feeds the encoders the same pixels. Byte
    // 8, for example, is (296 ^ 1) cut to 8 bits, which is 41.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>((i * 37) ^ (i >> 3));
    GpBitmap* bitmap = nullptr;
    // The bitmap reads pixels in place, so the vector has to stay alive and unresized until the
    // dispose below.
    if (GdipCreateBitmapFromScan0(width, height, stride, seed.format, pixels.data(), &bitmap) != Ok)
        return false;
    GdipBitmapSetResolution(bitmap, 300, 300);
    // A local copy, because the parameter holds a non-const pointer to its value and the table is
    // const. It must live until the save returns.
    ULONG value = seed.compression;
    EncoderParameters parameters{1, {{EncoderCompression, 1, EncoderParameterValueTypeLong, &value}}};
    const std::string path = folder + "/" + seed.name;
    const std::u16string widePath(path.begin(), path.end());
    const CLSID clsid = orl::gdiplus::tools::encoderByMimeType(seed.mime);
    // Seeds without a compression pass a null list, so the encoder runs with its defaults.
    const Status status =
        GdipSaveImageToFile(bitmap, widePath.c_str(), &clsid, seed.compression ? &parameters : nullptr);
    // Disposed before the status is looked at, so a failed save releases the bitmap too.
    GdipDisposeImage(bitmap);
    return status == Ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Missing parent folders are created as well, and an existing folder is no error; any other
    // failure throws and ends the program.
    std::filesystem::create_directories(argv[1]);
    ULONG_PTR token = 0;
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    GdiplusStartup(&token, &input, nullptr);
    int failures = 0;
    // A failed seed is reported and counted but does not stop the rest. The exit code is 1 if any
    // failed, and 2 is kept for wrong usage.
    for (const Seed& seed : kSeeds)
        if (!writeSeed(seed, argv[1])) {
            std::fprintf(stderr, "could not write %s\n", seed.name);
            ++failures;
        }
    GdiplusShutdown(token);
    return failures == 0 ? 0 : 1;
}
