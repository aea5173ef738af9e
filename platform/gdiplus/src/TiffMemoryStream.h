// libtiff client procedures over a byte buffer: read-only over a file's bytes, or growing when an
// encoder writes into memory.
#pragma once

#include "FileBytes.h"

#include <tiffio.h>

namespace orl::gdiplus {

class TiffMemoryStream {
public:
    explicit TiffMemoryStream(const Bytes& input) : input_(&input) {}
    explicit TiffMemoryStream(Bytes& output) : input_(&output), output_(&output) {}

    // Opens the stream with libtiff; the stream must outlive the returned handle.
    TIFF* open(const char* mode, TIFFOpenOptions* options);

private:
    static tmsize_t read(thandle_t self, void* buffer, tmsize_t size);
    static tmsize_t write(thandle_t self, void* buffer, tmsize_t size);
    static toff_t seek(thandle_t self, toff_t offset, int whence);
    static int close(thandle_t self);
    static toff_t size(thandle_t self);
    static int map(thandle_t self, void** base, toff_t* size);
    static void unmap(thandle_t self, void* base, toff_t size);

    const Bytes* input_;
    Bytes* output_ = nullptr;
    toff_t position_ = 0;
};

} // namespace orl::gdiplus
