#include "JpegDecompressor.h"

#include "JpegErrorManager.h"

#include <cstring>

namespace orl::gdiplus {

namespace {

// Bounds libjpeg's own buffers (the coefficient store of a progressive file above all).
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
// A real progressive file has a few dozen scans; thousands only make decoding slow.
constexpr int kMaxScans = 500;

void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        JpegErrorManager::fail(cinfo);
}

} // namespace

struct JpegDecompressor::State {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    bool created;
};

JpegDecompressor::JpegDecompressor() : state_(new State{}) {}

JpegDecompressor::~JpegDecompressor() {
    if (state_->created)
        jpeg_destroy_decompress(&state_->cinfo);
}

bool JpegDecompressor::readHeader(std::span<const BYTE> file) {
    State& s = *state_;
    s.cinfo.err = s.errors.attach();
    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    s.progress.progress_monitor = onProgress;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    return jpeg_read_header(&s.cinfo, TRUE) == JPEG_HEADER_OK;
}

bool JpegDecompressor::prepare(J_COLOR_SPACE space, unsigned scaleDenominator) {
    State& s = *state_;
    if (setjmp(s.errors.jump))
        return false;
    s.cinfo.out_color_space = space;
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = scaleDenominator;
    jpeg_calc_output_dimensions(&s.cinfo);
    return true;
}

bool JpegDecompressor::start() {
    State& s = *state_;
    if (setjmp(s.errors.jump))
        return false;
    return jpeg_start_decompress(&s.cinfo) == TRUE;
}

bool JpegDecompressor::readRows(BYTE* const* rows, JDIMENSION count) {
    State& s = *state_;
    if (setjmp(s.errors.jump))
        return s.cinfo.output_scanline > 0;
    while (s.cinfo.output_scanline < count) {
        const JDIMENSION done = s.cinfo.output_scanline;
        if (jpeg_read_scanlines(&s.cinfo, const_cast<JSAMPARRAY>(rows + done), count - done) == 0)
            break;
    }
    return true;
}

const jpeg_decompress_struct& JpegDecompressor::info() const {
    return state_->cinfo;
}

std::span<const BYTE> JpegDecompressor::exifMarker() const {
    for (jpeg_saved_marker_ptr m = state_->cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return {m->data, m->data_length};
    return {};
}

} // namespace orl::gdiplus
