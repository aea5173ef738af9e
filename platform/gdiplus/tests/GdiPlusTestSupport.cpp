/*
 * Starts and stops the library around each test and moves images between files, caller memory and
 * packed byte vectors through the flat API. Images come in through loadBitmap or bitmapFromPixels
 * as owning pointers, are read back through lockCopy or lockIntoCallerRows, and go out through
 * save, which picks its encoder by MIME type. These calls need the library started, so they belong
 * between SetUp and TearDown. libjpegEncode goes round the API and calls libjpeg directly.
 */
#include "GdiPlusTestSupport.h"

#include "../tools/EncoderByMimeType.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace orl::gdiplus::test {

// FNV-1a over the packed bytes alone. Width, height and format do not enter, so a 4 x 2 and an 8 x
// 1 image with equal bytes hash alike.
std::uint64_t Pixels::hash() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (BYTE b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

void GdiPlusTest::SetUp() {
    const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and it holds
    // the real folder name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "orlgdip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    tempDir_ = pattern;
}

// Images local to a test body are already disposed of here, so the shutdown comes after their last
// use of the library.
void GdiPlusTest::TearDown() {
    std::filesystem::remove_all(tempDir_);
    GdiplusShutdown(token_);
}

// Turns each char into one UTF-16 unit without decoding UTF-8, so the text has to be ASCII.
std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<BYTE> readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeAll(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string dataPath(const std::string& relative) {
    return std::string(ORL_GDIPLUS_TEST_DATA) + "/" + relative;
}

GpBitmap* asBitmap(const ImagePtr& image) {
    return static_cast<GpBitmap*>(image.get());
}

ImagePtr loadBitmap(const std::string& path, Status* status) {
    GpBitmap* bitmap = nullptr;
    const Status result = GdipCreateBitmapFromFile(widen(path).c_str(), &bitmap);
    if (status)
        *status = result;
    return ImagePtr(result == Ok ? bitmap : nullptr);
}

// The bitmap works on `pixels` in place, so the vector must outlive the image and must not be
// resized meanwhile.
ImagePtr bitmapFromPixels(UINT width, UINT height, PixelFormat format, std::vector<BYTE>& pixels,
                          INT stride) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, stride, format, pixels.data(), &bitmap), Ok);
    return ImagePtr(bitmap);
}

// Leaves `out` untouched when the lock fails. Ok means that both the lock and the unlock
// succeeded.
Status lockCopy(GpImage* image, PixelFormat format, Pixels& out) {
    auto* bitmap = static_cast<GpBitmap*>(image);
    BitmapData data{};
    const Status status = GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, format, &data);
    if (status != Ok)
        return status;
    out.width = data.Width;
    out.height = data.Height;
    out.format = data.PixelFormat;
    out.rowBytes = (std::size_t{data.Width} * GetPixelFormatSize(format) + 7) / 8;
    out.bytes.resize(out.rowBytes * data.Height);
    // Bits past the last pixel of a 1-bit row are padding that no encoder need keep.
    const auto spareBits =
        static_cast<unsigned>(out.rowBytes * 8 - std::size_t{data.Width} * GetPixelFormatSize(format));
    // Ten 1-bit pixels take 2 bytes with 6 spare bits, so the mask is 0xC0; whole-byte formats
    // have none spare and get 0xFF.
    const auto lastByteMask = static_cast<BYTE>(0xFF << spareBits);
    for (UINT y = 0; y < data.Height; ++y) {
        BYTE* row = &out.bytes[y * out.rowBytes];
        // Stride is signed: multiplied by the unsigned y as it stands, a negative one would wrap
        // to a huge offset.
        std::memcpy(row, static_cast<BYTE*>(data.Scan0) + std::ptrdiff_t{data.Stride} * y, out.rowBytes);
        row[out.rowBytes - 1] &= lastByteMask;
    }
    return GdipBitmapUnlockBits(bitmap, &data);
}

std::vector<BYTE> lockIntoCallerRows(GpImage* image, PixelFormat format, INT stride) {
    auto* bitmap = static_cast<GpBitmap*>(image);
    UINT height = 0;
    GdipGetImageHeight(image, &height);
    std::vector<BYTE> rows(static_cast<std::size_t>(stride) * height, 0xAB);
    BitmapData data{};
    data.Scan0 = rows.data();
    data.Stride = stride;
    if (GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, format, &data) !=
        Ok)
        return {};
    const bool inPlace = data.Scan0 == rows.data();
    // The unlock stands first so that it runs even when the rows were not used.
    if (GdipBitmapUnlockBits(bitmap, &data) != Ok || !inPlace)
        return {};
    return rows;
}

PixelFormat formatOf(GpImage* image) {
    PixelFormat format = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
    return format;
}

std::vector<ARGB> paletteOf(GpImage* image) {
    INT size = 0;
    EXPECT_EQ(GdipGetImagePaletteSize(image, &size), Ok);
    // The size counts bytes, header included, not entries.
    std::vector<BYTE> block(static_cast<std::size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(block.data());
    EXPECT_EQ(GdipGetImagePalette(image, palette, size), Ok);
    return std::vector<ARGB>(palette->Entries, palette->Entries + palette->Count);
}

CLSID encoderClsid(const std::u16string& mimeType) {
    const CLSID clsid = tools::encoderByMimeType(mimeType);
    // A default CLSID means no match. The failure is recorded, yet the value is still returned and
    // save goes on with it.
    if (clsid == CLSID{})
        ADD_FAILURE() << "no encoder for the MIME type";
    return clsid;
}

Status save(GpImage* image, const std::filesystem::path& path, const std::u16string& mimeType,
            const EncoderParameters* parameters) {
    const CLSID clsid = encoderClsid(mimeType);
    return GdipSaveImageToFile(image, widen(path.string()).c_str(), &clsid, parameters);
}

std::vector<BYTE> libjpegEncode(const LibjpegSettings& settings, const std::vector<BYTE>& pixels) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a libjpeg error, so settings must be valid.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = settings.width;
    cinfo.image_height = settings.height;
    cinfo.input_components = settings.components;
    cinfo.in_color_space = settings.space;
    // Needs the input colour space set, and clears any scan script, so the script has to follow
    // it.
    jpeg_set_defaults(&cinfo);
    if (!settings.script.empty()) {
        cinfo.scan_info = settings.script.data();
        cinfo.num_scans = static_cast<int>(settings.script.size());
    } else if (settings.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = std::size_t{settings.width} * static_cast<unsigned>(settings.components);
    for (UINT y = 0; y < settings.height; ++y) {
        JSAMPROW row[] = {const_cast<BYTE*>(&pixels[rowBytes * y])};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<BYTE> bytes(buffer, buffer + size);
    // jpeg_mem_dest allocated this buffer with malloc and leaves it to the caller;
    // jpeg_destroy_compress does not free it.
    std::free(buffer);
    return bytes;
}

SingleParameter::SingleParameter(const GUID& category, ULONG v) : value(v) {
    list.Count = 1;
    list.Parameter[0].Guid = category;
    list.Parameter[0].NumberOfValues = 1;
    list.Parameter[0].Type = EncoderParameterValueTypeLong;
    // Points into this same object, so a copy would refer to the value of its source; hence the
    // deleted copy operations.
    list.Parameter[0].Value = &value;
}

} // namespace orl::gdiplus::test
