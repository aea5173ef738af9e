// Shared helpers of the imaging API tests: a fixture that starts the library, owned image handles,
// pixel copies and hashes, encoder lookup, test data and temporary folders.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

namespace orl::gdiplus::test {

using namespace Gdiplus;

struct ImageDeleter {
    void operator()(GpImage* image) const { GdipDisposeImage(image); }
};
using ImagePtr = std::unique_ptr<GpImage, ImageDeleter>;

struct Pixels {
    UINT width = 0;
    UINT height = 0;
    PixelFormat format = 0;
    std::size_t rowBytes = 0;
    std::vector<BYTE> bytes; // rows packed without padding

    const BYTE* row(UINT y) const { return &bytes[y * rowBytes]; }
    std::uint64_t hash() const;
};

class GdiPlusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path tempDir() const { return tempDir_; }

private:
    ULONG_PTR token_ = 0;
    std::filesystem::path tempDir_;
};

std::u16string widen(const std::string& text);
std::string dataPath(const std::string& relative);
std::vector<BYTE> readAll(const std::filesystem::path& path);
void writeAll(const std::filesystem::path& path, const std::vector<BYTE>& bytes);
GpBitmap* asBitmap(const ImagePtr& image);

// Null (and the status in `status`) when the file does not load.
ImagePtr loadBitmap(const std::string& path, Status* status = nullptr);
ImagePtr bitmapFromPixels(UINT width, UINT height, PixelFormat format, std::vector<BYTE>& pixels, INT stride);
Status lockCopy(GpImage* image, PixelFormat format, Pixels& out);
// The whole image locked straight into rows of `stride` bytes that held 0xAB (a lock mode the
// page loader uses); empty when the lock fails or does not use those rows.
std::vector<BYTE> lockIntoCallerRows(GpImage* image, PixelFormat format, INT stride);
PixelFormat formatOf(GpImage* image);
std::vector<ARGB> paletteOf(GpImage* image);
CLSID encoderClsid(const std::u16string& mimeType);
Status save(GpImage* image, const std::filesystem::path& path, const std::u16string& mimeType,
            const EncoderParameters* parameters = nullptr);

// A JPEG written by libjpeg itself, for the colour spaces and scan orders our encoder does not
// write: `pixels` holds `height` rows of `width` x `components` samples in `space`. The scans follow
// `script` when it is given, else libjpeg's progressive order when asked for, else one scan.
struct LibjpegSettings {
    UINT width;
    UINT height;
    J_COLOR_SPACE space;
    int components;
    bool progressive = false;
    std::vector<jpeg_scan_info> script = {};
};
std::vector<BYTE> libjpegEncode(const LibjpegSettings& settings, const std::vector<BYTE>& pixels);

// One parameter of type Long.
struct SingleParameter {
    EncoderParameters list{};
    ULONG value = 0;
    SingleParameter(const GUID& category, ULONG v);
    SingleParameter(const SingleParameter&) = delete;
    SingleParameter& operator=(const SingleParameter&) = delete;
};

} // namespace orl::gdiplus::test
