/*
 * Runs one libjpeg compression from rows in memory to a buffer in memory. `compress` sets up the
 * codec, feeds it the rows and finishes; `output` then shows the buffer, which stays owned by the
 * state and is freed by the destructor, so the span must not outlive the compressor.
 */
#include "JpegCompressor.h"

#include "JpegErrorManager.h"

#include <cstdlib>

namespace orl::gdiplus {

struct JpegCompressor::State {
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    unsigned char* buffer;
    unsigned long size;
    bool created;
};

JpegCompressor::JpegCompressor() : state_(new State{}) {}

JpegCompressor::~JpegCompressor() {
    if (state_->created)
        jpeg_destroy_compress(&state_->cinfo);
    // The buffer starts null, so jpeg_mem_dest allocates it with malloc and it must go back
    // through free.
    std::free(state_->buffer);
}

bool JpegCompressor::compress(const Settings& settings, const BYTE* const* rows) {
    State& s = *state_;
    s.cinfo.err = s.errors.attach();
    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_compress(&s.cinfo);
    s.created = true;
    jpeg_mem_dest(&s.cinfo, &s.buffer, &s.size);
    s.cinfo.image_width = settings.width;
    s.cinfo.image_height = settings.height;
    s.cinfo.input_components = settings.components;
    s.cinfo.in_color_space = settings.inputSpace;
    // Needs the input colour space set first, and resets the quality and density fields, so those
    // follow it.
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, settings.quality, TRUE);
    s.cinfo.write_JFIF_header = TRUE;
    s.cinfo.density_unit = 1;
    s.cinfo.X_density = settings.xDpi;
    s.cinfo.Y_density = settings.yDpi;
    jpeg_start_compress(&s.cinfo, TRUE);
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        const JDIMENSION next = s.cinfo.next_scanline;
        // libjpeg may take fewer rows than offered, hence the loop.
        jpeg_write_scanlines(&s.cinfo, const_cast<JSAMPARRAY>(rows + next), s.cinfo.image_height - next);
    }
    jpeg_finish_compress(&s.cinfo);
    return true;
}

std::span<const BYTE> JpegCompressor::output() const {
    return {state_->buffer, state_->size};
}

} // namespace orl::gdiplus
