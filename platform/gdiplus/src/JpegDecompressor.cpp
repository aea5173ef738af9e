#include "JpegDecompressor.h"

#include "JpegErrorManager.h"

#include <algorithm>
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
    // libjpeg's memory source, asked for more only when the file's bytes are used up.
    boolean (*fillFromMemory)(j_decompress_ptr);
    bool readingRows;
    JDIMENSION rowsBeforeDataEnded;

    // At the end of the bytes libjpeg ends the image data with a marker of its own and makes up the
    // rest of the image, so the rows handed out until then are the last ones the file holds. Data
    // that ends while a multi-scan file is taken in, before any row, leaves earlier scans' pixels.
    static boolean onDataEnd(j_decompress_ptr cinfo) {
        State& s = *static_cast<State*>(cinfo->client_data);
        if (s.readingRows)
            s.rowsBeforeDataEnded = std::min(s.rowsBeforeDataEnded, cinfo->output_scanline);
        return s.fillFromMemory(cinfo);
    }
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
    s.cinfo.client_data = &s;
    s.fillFromMemory = s.cinfo.src->fill_input_buffer;
    s.cinfo.src->fill_input_buffer = State::onDataEnd;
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

JDIMENSION JpegDecompressor::readRows(BYTE* const* rows, JDIMENSION count) {
    State& s = *state_;
    s.readingRows = true;
    s.rowsBeforeDataEnded = count;
    // A row is counted once libjpeg has handed it out whole; one it failed in is not.
    if (setjmp(s.errors.jump))
        return std::min(s.cinfo.output_scanline, s.rowsBeforeDataEnded);
    while (s.cinfo.output_scanline < count) {
        const JDIMENSION done = s.cinfo.output_scanline;
        if (jpeg_read_scanlines(&s.cinfo, const_cast<JSAMPARRAY>(rows + done), count - done) == 0)
            break;
    }
    return std::min(s.cinfo.output_scanline, s.rowsBeforeDataEnded);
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
