/*
 * Lets libtiff treat a byte buffer as a file, through static callbacks that get the stream back
 * from the client handle. Reads, writes and seeks share one position. A writing stream points both
 * members at the same buffer, so reading back and asking for the size also work while it grows.
 */
#include "TiffMemoryStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orl::gdiplus {

namespace {

// An encoder never writes a file this large; an offset beyond it is a broken seek.
constexpr toff_t kMaxOutputBytes = toff_t{1} << 31;

TiffMemoryStream& streamOf(thandle_t handle) {
    return *static_cast<TiffMemoryStream*>(handle);
}

} // namespace

TIFF* TiffMemoryStream::open(const char* mode, TIFFOpenOptions* options) {
    // Only a read-only stream offers a mapping: growing an output buffer may move it and leave a
    // mapped pointer dangling.
    return TIFFClientOpenExt("memory", mode, this, read, write, seek, close, size, output_ ? nullptr : map,
                             output_ ? nullptr : unmap, options);
}

tmsize_t TiffMemoryStream::read(thandle_t self, void* buffer, tmsize_t size) {
    TiffMemoryStream& s = streamOf(self);
    // A position past the end yields 0 bytes; the test keeps the unsigned subtraction from
    // wrapping.
    const toff_t available = s.position_ < s.input_->size() ? s.input_->size() - s.position_ : 0;
    const toff_t n = std::min<toff_t>(available, static_cast<toff_t>(std::max<tmsize_t>(size, 0)));
    if (n > 0)
        std::memcpy(buffer, s.input_->data() + s.position_, n);
    s.position_ += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TiffMemoryStream::write(thandle_t self, void* buffer, tmsize_t size) {
    TiffMemoryStream& s = streamOf(self);
    if (!s.output_ || size < 0 || s.position_ + static_cast<toff_t>(size) > kMaxOutputBytes)
        return -1;
    const toff_t end = s.position_ + static_cast<toff_t>(size);
    // Grows only, so going back to patch earlier bytes keeps the length.
    if (end > s.output_->size())
        s.output_->resize(end);
    std::memcpy(s.output_->data() + s.position_, buffer, static_cast<std::size_t>(size));
    s.position_ = end;
    return size;
}

toff_t TiffMemoryStream::seek(thandle_t self, toff_t offset, int whence) {
    TiffMemoryStream& s = streamOf(self);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s.position_;
    else if (whence == SEEK_END)
        base = s.input_->size();
    // A negative offset arrives as a huge unsigned value and wraps back: 100 plus -4 gives 96. A
    // target before the start wraps to a number above the limit and is refused.
    const toff_t target = base + offset;
    if (target > kMaxOutputBytes)
        return static_cast<toff_t>(-1);
    s.position_ = target;
    return target;
}

int TiffMemoryStream::close(thandle_t) {
    return 0;
}

toff_t TiffMemoryStream::size(thandle_t self) {
    return streamOf(self).input_->size();
}

int TiffMemoryStream::map(thandle_t self, void** base, toff_t* size) {
    TiffMemoryStream& s = streamOf(self);
    *base = const_cast<BYTE*>(s.input_->data());
    *size = s.input_->size();
    return 1;
}

// The mapping was the buffer itself, which the stream does not own, so there is nothing to
// release.
void TiffMemoryStream::unmap(thandle_t, void*, toff_t) {}

} // namespace orl::gdiplus
