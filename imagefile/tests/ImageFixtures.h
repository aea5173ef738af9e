// Small image files made by the tests themselves: through the imaging API's own encoders, or with
// libtiff where a header field must hold a value the imaging API would not write.
#pragma once

#include "CGdiPlusScope.h"

#include <imagefile/CGdiBitmap.h>
#include <imagefile/CRasterPageBase.h>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

inline std::u16string Utf16(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // Test folders and names are ASCII.
    return std::u16string(text.begin(), text.end());
}

// A folder of its own per test, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("imagefile_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path File(std::string_view name) const { return m_path / name; }
    std::u16string Path(std::string_view name) const { return Utf16(File(name)); }

private:
    std::filesystem::path m_path;
};

// A record filled by hand as a loader would leave it, every byte set to value.
inline void FillRecord(CRasterPageBase& page, INT width, INT height, UINT bitCount, BYTE value) {
    page.m_width = width;
    page.m_height = height;
    page.m_bitCount = bitCount;
    page.m_stride = static_cast<INT>((width * bitCount + 31) / 32 * 4);
    page.m_xDpi = 300;
    page.m_yDpi = 300;
    ASSERT_TRUE(page.AllocateRows());
    std::fill_n(page.m_bits.get(), static_cast<std::size_t>(page.m_stride) * height, value);
}

inline void SetBlack(CRasterPageBase& page, int row, int column) {
    page.m_rows[row][column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
}

// A 20 x 16 bilevel page whose reduction to 3 x 2 has known black counts: boxes of 8 x 8 from
// columns 0, 6 and 13 (the last one cut at column 19) and rows 0 and 8 hold 8, 12, 6 and 64, 64,
// 56 black pixels. The row filler (columns 20 to 31) is black and must never count.
inline void FillKnownCountsPage(CRasterPageBase& page) {
    FillRecord(page, 20, 16, 1, 0);
    for (int row = 0; row < 16; ++row) {
        page.m_rows[row][2] = 0x0F;
        page.m_rows[row][3] = 0xFF;
    }
    for (int row = 0; row < 8; ++row)
        SetBlack(page, row, 7);
    for (int row = 0; row < 4; ++row)
        SetBlack(page, row, 13);
    for (int row = 0; row < 2; ++row)
        SetBlack(page, row, 19);
    for (int row = 8; row < 16; ++row)
        for (int column = 0; column < 20; ++column)
            SetBlack(page, row, column);
}

struct Picture {
    INT width;
    INT height;
    Gdiplus::PixelFormat format;
    INT stride;
    std::vector<BYTE> pixels;
    std::vector<Gdiplus::ARGB> palette;
    Gdiplus::REAL xDpi = 300;
    Gdiplus::REAL yDpi = 300;

    BYTE* Row(INT row) { return pixels.data() + static_cast<std::size_t>(row) * stride; }
};

inline Picture MakePicture(INT width, INT height, Gdiplus::PixelFormat format) {
    const INT stride = static_cast<INT>((width * Gdiplus::GetPixelFormatSize(format) + 31) / 32 * 4);
    return Picture{
        width, height, format, stride, std::vector<BYTE>(static_cast<std::size_t>(stride) * height), {}};
}

inline CLSID EncoderFor(std::u16string_view mimeType) {
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GdipGetImageEncodersSize(&count, &size);
    std::vector<Gdiplus::ARGB> block((size + sizeof(Gdiplus::ARGB) - 1) / sizeof(Gdiplus::ARGB) + 1);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GdipGetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
        if (encoders[i].MimeType && mimeType == encoders[i].MimeType)
            return encoders[i].Clsid;
    ADD_FAILURE() << "the imaging API has no encoder for this type";
    return CLSID{};
}

// Writes the picture with the imaging API's encoder for the MIME type (its default parameters).
inline void Write(const std::filesystem::path& file, std::u16string_view mimeType, Picture& picture) {
    CGdiPlusScope gdiplus;
    CGdiBitmap bitmap(picture.width, picture.height, picture.stride, picture.format, picture.pixels.data());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    if (!picture.palette.empty()) {
        std::vector<Gdiplus::ARGB> storage{0, static_cast<Gdiplus::ARGB>(picture.palette.size())};
        storage.insert(storage.end(), picture.palette.begin(), picture.palette.end());
        bitmap.SetPalette(reinterpret_cast<const Gdiplus::ColorPalette*>(storage.data()));
    }
    bitmap.SetResolution(picture.xDpi, picture.yDpi);
    ASSERT_EQ(bitmap.Save(Utf16(file).c_str(), EncoderFor(mimeType), nullptr), Gdiplus::Ok);
}

// A bilevel TIFF written with libtiff, so the resolution fields hold exactly what the test asks for
// (0 included); a negative value leaves the field out.
inline void WriteBilevelTiff(const std::filesystem::path& file, int width, int height, float xDpi,
                             float yDpi) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(file.c_str(), "w"), TIFFClose);
    ASSERT_TRUE(tiff);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (xDpi >= 0)
        TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, xDpi);
    if (yDpi >= 0)
        TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, yDpi);
    std::vector<BYTE> row(static_cast<std::size_t>((width + 7) / 8));
    for (int r = 0; r < height; ++r)
        ASSERT_EQ(TIFFWriteScanline(tiff.get(), row.data(), r, 0), 1);
}

} // namespace fixtures
