// Scratch folders and small page files for the strip's tests, written through the station's own
// page writer.
#pragma once

#include "PageEntry.h"

#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fixtures {

// A folder of its own per test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::path(testing::TempDir()) /
                 (std::string("capture_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& Path() const { return m_path; }
    CString Text() const { return CString::FromUtf8(m_path.string()); }

private:
    std::filesystem::path m_path;
};

// A grey page of width x height, written as JPEG or G4 TIFF by the name's ending.
inline void WritePage(const std::filesystem::path& file, int width = 300, int height = 400, BYTE grey = 128) {
    CRasterPage page;
    const bool bilevel = file.extension() == ".tif";
    page.m_width = width;
    page.m_height = height;
    page.m_bitCount = bilevel ? 1 : 8;
    page.m_stride = bilevel ? (width + 31) / 32 * 4 : (width + 3) / 4 * 4;
    page.m_xDpi = page.m_yDpi = 200;
    ASSERT_TRUE(page.AllocateRows());
    std::fill_n(page.m_bits.get(), static_cast<std::size_t>(page.m_stride) * height, bilevel ? BYTE{0x0F} : grey);
    // G4 for bilevel pages, as the scanning library writes them.
    ASSERT_TRUE(page.SaveToFile(CString::FromUtf8(file.string()), bilevel ? 0x01000003 : 0)) << file;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace fixtures
