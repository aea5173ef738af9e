/*
 * Reads a PNG held in memory through libpng in three stages: header, transformations, pixels. The
 * stages work on one shared State, so they must run in that order on the same decoder. Only a
 * pointer to the file's bytes is kept, so the bytes must stay in place until the last stage is
 * done.
 */
#include "PngDecoder.h"

#include "PngErrors.h"

#include <cstring>

namespace orl::gdiplus {

namespace {

// Ancillary chunks larger than this (decompressed) are dropped rather than read into memory.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxCachedChunks = 1000;
constexpr png_uint_32 kMaxSide = 65535;

struct Reader {
    const BYTE* data;
    std::size_t size;
    std::size_t position;
};

void readBytes(png_structp png, png_bytep target, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Written as a subtraction because position never passes size, whereas position + length could
    // wrap round.
    if (length > reader->size - reader->position)
        png_error(png, "file ends early");
    std::memcpy(target, reader->data + reader->position, length);
    reader->position += length;
}

} // namespace

// Lives on the heap, so the address of reader that libpng is given stays valid between stages.
struct PngDecoder::State {
    png_structp png;
    png_infop info;
    Reader reader;
};

PngDecoder::PngDecoder() : state_(new State{}) {}

PngDecoder::~PngDecoder() {
    if (state_->png)
        png_destroy_read_struct(&state_->png, state_->info ? &state_->info : nullptr, nullptr);
}

bool PngDecoder::readHeader(std::span<const BYTE> file) {
    State& s = *state_;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrors::onError, PngErrors::onWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    s.reader = Reader{file.data(), file.size(), 0};
    png_set_read_fn(s.png, &s.reader, readBytes);
    // The limits must be in place before png_read_info, which already reads chunks under them.
    png_set_user_limits(s.png, kMaxSide, kMaxSide);
    png_set_chunk_cache_max(s.png, kMaxCachedChunks);
    png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
    png_read_info(s.png, s.info);
    return true;
}

bool PngDecoder::transform(void (*configure)(png_structp png, png_infop info)) {
    State& s = *state_;
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    configure(s.png, s.info);
    // Must come before the update; png_read_image then runs the passes of an interlaced file
    // itself.
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    return true;
}

bool PngDecoder::readImage(BYTE* const* rows) {
    State& s = *state_;
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_read_image(s.png, const_cast<png_bytepp>(rows));
    return true;
}

png_structp PngDecoder::png() const {
    return state_->png;
}
png_infop PngDecoder::info() const {
    return state_->info;
}

} // namespace orl::gdiplus
