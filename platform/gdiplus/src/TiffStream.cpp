/*
 * Connects libtiff to either a file source or a growing byte buffer, depending on the constructor
 * used. The callbacks recover the stream from the client handle and share its position, which
 * reads and writes advance and seeks replace. Exactly one of the two ends is expected to be set,
 * and its presence selects the mode, the read path and the length.
 */
#include "TiffStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orl::gdiplus {

namespace {

// An encoder never writes a file this large; an offset beyond it is a broken seek.
constexpr toff_t kMaxOutputBytes = toff_t{1} << 31;

TiffStream& streamOf(thandle_t handle) {
    return *static_cast<TiffStream*>(handle);
}

} // namespace

// Without a mapping libtiff reads every strip through `read`.
TIFF* TiffStream::open(TIFFOpenOptions* options) {
    return TIFFClientOpenExt(input_ ? "file" : "memory", input_ ? "r" : "w", this, read, write, seek, close,
                             size, nullptr, nullptr, options);
}

toff_t TiffStream::length() const {
    return input_ ? input_->size() : output_->size();
}

tmsize_t TiffStream::read(thandle_t self, void* buffer, tmsize_t size) {
    TiffStream& s = streamOf(self);
    const std::span<BYTE> target(static_cast<BYTE*>(buffer),
                                 static_cast<std::size_t>(std::max<tmsize_t>(size, 0)));
    std::size_t n = 0;
    if (s.input_) {
        // The source is given an explicit offset, so the position is kept here. It moves by the
        // count returned, which leaves it right after a short read.
        n = s.input_->readAt(s.position_, target);
    } else if (s.position_ < s.output_->size()) {
        n = static_cast<std::size_t>(std::min<toff_t>(s.output_->size() - s.position_, target.size()));
        std::memcpy(target.data(), s.output_->data() + s.position_, n);
    }
    s.position_ += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TiffStream::write(thandle_t self, void* buffer, tmsize_t size) {
    TiffStream& s = streamOf(self);
    // A reading stream has no output and refuses writes, as it does negative sizes and an end
    // beyond the limit.
    if (!s.output_ || size < 0 || s.position_ + static_cast<toff_t>(size) > kMaxOutputBytes)
        return -1;
    const toff_t end = s.position_ + static_cast<toff_t>(size);
    // Overwriting earlier bytes must not shorten the buffer, so it is resized only when the end
    // moves out.
    if (end > s.output_->size())
        s.output_->resize(end);
    std::memcpy(s.output_->data() + s.position_, buffer, static_cast<std::size_t>(size));
    s.position_ = end;
    return size;
}

toff_t TiffStream::seek(thandle_t self, toff_t offset, int whence) {
    TiffStream& s = streamOf(self);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s.position_;
    else if (whence == SEEK_END)
        base = s.length();
    // Unsigned wrapping makes negative offsets work; one that lands before the start becomes huge
    // and fails the check below.
    const toff_t target = base + offset;
    if (target > kMaxOutputBytes)
        return static_cast<toff_t>(-1);
    s.position_ = target;
    return target;
}

int TiffStream::close(thandle_t) {
    return 0;
}

toff_t TiffStream::size(thandle_t self) {
    return streamOf(self).length();
}

} // namespace orl::gdiplus
