/*
 * Writes one PNG into a byte vector through libpng. encode owns the libpng handles; writeAll,
 * called beneath it, arms the setjmp and makes the calls in the order libpng needs: header fields,
 * pixels, end. appendBytes adds the output to the vector as it comes, so after a false result the
 * vector may hold part of a file.
 */
#include "PngEncoder.h"

#include "PngErrors.h"

#include <csetjmp>

namespace orl::gdiplus {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    bool stored = true;
    // An exception must not travel through libpng's C frames, so it becomes a libpng error
    // instead.
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        stored = false;
    }
    // Raised only after the try block is left, so the jump crosses no live C++ object.
    if (!stored)
        png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

struct WriteHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs when encode returns, after writeAll's frame is gone, so failed writes free the handles
    // too.
    ~WriteHandles() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

bool writeAll(WriteHandles& h, const PngEncoder::Settings& s, const BYTE* const* rows, Bytes& out) {
    if (setjmp(png_jmpbuf(h.png)))
        return false;
    png_set_write_fn(h.png, &out, appendBytes, flushNothing);
    png_set_IHDR(h.png, h.info, s.width, s.height, s.bitDepth, s.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s.palette)
        png_set_PLTE(h.png, h.info, s.palette, s.paletteSize);
    if (s.alphas)
        png_set_tRNS(h.png, h.info, s.alphas, s.paletteSize, nullptr);
    png_set_pHYs(h.png, h.info, s.pixelsPerMetreX, s.pixelsPerMetreY, PNG_RESOLUTION_METER);
    png_write_info(h.png, h.info);
    if (s.blueFirst)
        png_set_bgr(h.png);
    png_write_image(h.png, const_cast<png_bytepp>(rows));
    png_write_end(h.png, nullptr);
    return true;
}

} // namespace

bool PngEncoder::encode(const Settings& settings, const BYTE* const* rows, Bytes& out) {
    WriteHandles handles;
    handles.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrors::onError, PngErrors::onWarning);
    if (!handles.png)
        return false;
    handles.info = png_create_info_struct(handles.png);
    if (!handles.info)
        return false;
    return writeAll(handles, settings, rows, out);
}

} // namespace orl::gdiplus
