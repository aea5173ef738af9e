#include "PageProbe.h"

#include "ImagingApiImage.h"
#include "JpegProbe.h"
#include "PageError.h"
#include "TiffFrameImage.h"
#include "TiffProbe.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace orl {

namespace {

enum class Kind { Jpeg, Tiff, Other };

Kind kindOf(const std::string& file) {
    std::ifstream input(file, std::ios::binary);
    unsigned char magic[4] = {};
    input.read(reinterpret_cast<char*>(magic), sizeof magic);
    if (input.gcount() >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return Kind::Jpeg;
    if (input.gcount() == 4 && ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
                                (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42)))
        return Kind::Tiff;
    return Kind::Other;
}

std::uint64_t sizeOf(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        throw PageError(file, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw PageError(file, "not a regular file");
    if (status.st_size == 0)
        throw PageError(file, "the file is empty");
    return static_cast<std::uint64_t>(status.st_size);
}

PageImage probeWithImagingApi(const std::string& file) {
    PageImage image;
    image.file = file;
    ImagingApiImage::Describe(image);
    return image;
}

} // namespace

std::vector<PageImage> PageProbe::Probe(const std::string& file) {
    const std::uint64_t size = sizeOf(file);
    switch (kindOf(file)) {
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
