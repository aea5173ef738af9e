// libjpeg decompression with every error turned into a false result: each stage arms its own
// setjmp, holds no object with a destructor, and the jump never crosses a C++ frame that has one.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <span>

namespace orl::gdiplus {

class JpegDecompressor {
public:
    JpegDecompressor();
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    bool readHeader(std::span<const BYTE> file);
    // Chooses the output colour space and scale and computes the output size.
    bool prepare(J_COLOR_SPACE space, unsigned scaleDenominator);
    bool start();
    // Reads rows until `count` arrived, the data ends or an error stops the decoder. Returns how many
    // rows from the top hold the file's pixels; rows after them may hold anything, or nothing.
    JDIMENSION readRows(BYTE* const* rows, JDIMENSION count);

    const jpeg_decompress_struct& info() const;
    std::span<const BYTE> exifMarker() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orl::gdiplus
