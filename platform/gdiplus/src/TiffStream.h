// libtiff client procedures: reading a file through its FileSource, so that opening a TIFF reads
// only its header and directory and the strips are read when the pixels are decoded; or writing an
// encoded file into a growing byte buffer.
#pragma once

#include "FileSource.h"

#include <tiffio.h>

namespace orl::gdiplus {

class TiffStream {
public:
    explicit TiffStream(std::shared_ptr<const FileSource> input) : input_(std::move(input)) {}
    explicit TiffStream(Bytes& output) : output_(&output) {}

    // Opens the stream with libtiff, for reading or writing as constructed; the stream must outlive
    // the returned handle.
    TIFF* open(TIFFOpenOptions* options);

private:
    static tmsize_t read(thandle_t self, void* buffer, tmsize_t size);
    static tmsize_t write(thandle_t self, void* buffer, tmsize_t size);
    static toff_t seek(thandle_t self, toff_t offset, int whence);
    static int close(thandle_t self);
    static toff_t size(thandle_t self);
    toff_t length() const;

    std::shared_ptr<const FileSource> input_;
    Bytes* output_ = nullptr;
    toff_t position_ = 0;
};

} // namespace orl::gdiplus
