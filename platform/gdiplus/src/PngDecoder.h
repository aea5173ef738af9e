// libpng reading with every error turned into a false result: each stage arms its own setjmp and
// holds no object with a destructor, so libpng's longjmp never crosses one.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <memory>
#include <png.h>
#include <span>

namespace orl::gdiplus {

class PngDecoder {
public:
    PngDecoder();
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool readHeader(std::span<const BYTE> file);
    // Applies transformations (a function of libpng calls, none of which keep C++ objects) and
    // updates the row layout.
    bool transform(void (*configure)(png_structp png, png_infop info));
    bool readImage(BYTE* const* rows);

    png_structp png() const;
    png_infop info() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orl::gdiplus
