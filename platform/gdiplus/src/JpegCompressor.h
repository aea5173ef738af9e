// libjpeg compression into memory, with every error turned into a false result (see
// JpegDecompressor for the setjmp rules).
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <span>

namespace orl::gdiplus {

class JpegCompressor {
public:
    struct Settings {
        JDIMENSION width;
        JDIMENSION height;
        J_COLOR_SPACE inputSpace;
        int components;
        int quality;
        std::uint16_t xDpi;
        std::uint16_t yDpi;
    };

    JpegCompressor();
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    bool compress(const Settings& settings, const BYTE* const* rows);
    std::span<const BYTE> output() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orl::gdiplus
