// The parsed and checked headers of a BMP file: what the pixel data is and where it lies.
#pragma once

#include "FileSource.h"

#include <gdiplus/GdiPlusTypes.h>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace orl::gdiplus {

struct BmpHeader {
    static constexpr DWORD kRgb = 0;
    static constexpr DWORD kRle8 = 1;
    static constexpr DWORD kRle4 = 2;
    static constexpr DWORD kBitFields = 3;
    static constexpr DWORD kAlphaBitFields = 6;

    UINT width = 0;
    UINT height = 0;
    bool topDown = false;
    unsigned bitCount = 0;
    DWORD compression = kRgb;
    std::size_t pixelOffset = 0;
    std::array<DWORD, 4> masks{}; // red, green, blue, alpha
    std::vector<Gdiplus::ARGB> palette;
    Gdiplus::REAL dpiX = 0;
    Gdiplus::REAL dpiY = 0;

    // Nothing when a field is impossible or points outside the file. `head` holds at least the
    // headers and the palette of a file of `fileSize` bytes.
    static std::optional<BmpHeader> parse(std::span<const BYTE> head, std::uint64_t fileSize);
    std::size_t rowBytes() const { return ((std::size_t{width} * bitCount + 31) / 32) * 4; }
    Gdiplus::PixelFormat format() const;
};

} // namespace orl::gdiplus
