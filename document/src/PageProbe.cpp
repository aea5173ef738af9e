/*
 * Decides from a file's first bytes, not its name, which probe describes it. The JPEG and TIFF
 * probes go first; what they mark as needing decoding is described again by the decoder that will
 * later supply its pixels.
 */
#include "PageProbe.h"

#include "ImagingApiImage.h"
#include "JpegProbe.h"
#include "PageError.h"
#include "PageFileInput.h"
#include "TiffFrameImage.h"
#include "TiffProbe.h"

#include <unistd.h>

namespace orl {

namespace {

enum class Kind { Jpeg, Tiff, Other };

Kind kindOf(const FileDescriptor& input) {
    unsigned char magic[4] = {};
    // pread reads from offset 0 without moving the file position. A failed or too short read
    // matches no signature and ends as Other.
    const ssize_t got = ::pread(input.get(), magic, sizeof magic, 0);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return Kind::Jpeg;
    // The number 42 follows the byte order that the first two letters name: low byte first after
    // II, high byte first after MM.
    if (got == 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                     (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42)))
        return Kind::Tiff;
    return Kind::Other;
}

PageImage probeWithImagingApi(const std::string& file) {
    PageImage image;
    image.file = file;
    ImagingApiImage::Describe(image);
    return image;
}

} // namespace

std::vector<PageImage> PageProbe::Probe(const std::string& file) {
    std::uint64_t size = 0;
    // Open also fills `size`, which the check below and both codec probes use. The descriptor
    // lives only for this statement; the probes are given the path.
    const Kind kind = kindOf(PageFileInput::Open(file, size));
    if (size == 0)
        throw PageError(file, "the file is empty");
    switch (kind) {
    case Kind::Jpeg: {
        PageImage image = JpegProbe::Probe(file, size);
        if (image.encoding != PageImage::Encoding::Dct)
            image = probeWithImagingApi(file);
        return {std::move(image)};
    }
    case Kind::Tiff: {
        std::vector<PageImage> frames = TiffProbe::Probe(file, size);
        for (PageImage& frame : frames) {
            if (frame.encoding != PageImage::Encoding::Decoded)
                continue;
            // The first frame's description is replaced whole by the imaging API's; further frames
            // are completed in place and keep their frame number.
            if (frame.frame == 0)
                frame = probeWithImagingApi(file);
            else
                TiffFrameImage::Describe(frame);
        }
        return frames;
    }
    case Kind::Other:
        break;
    }
    return {probeWithImagingApi(file)};
}

} // namespace orl
