// libpng error and warning handlers: errors jump back to the armed stage, warnings stay quiet.
#pragma once

#include <png.h>

namespace orl::gdiplus {

class PngErrors {
public:
    [[noreturn]] static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp png, png_const_charp message);
};

} // namespace orl::gdiplus
