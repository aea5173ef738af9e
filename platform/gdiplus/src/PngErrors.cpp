/*
 * Both handlers discard the message; errors longjmp with the value 1.
 */
#include "PngErrors.h"

namespace orl::gdiplus {

void PngErrors::onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngErrors::onWarning(png_structp, png_const_charp) {}

} // namespace orl::gdiplus
