/*
 * Opens a TIFF from a descriptor with message handlers that print nothing, set for this one file
 * and not for the whole process.
 */
#include "QuietTiff.h"

#include <tiffio.h>

#include <cstdarg>
#include <memory>

#include <unistd.h>

namespace orl {

namespace {

// A result other than 0 tells libtiff the message is dealt with, so its default handlers stay out
// of it.
int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

TIFF* QuietTiff::Open(int fd, const char* mode) {
    // Fails as well for a descriptor that cannot seek, such as a pipe.
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return nullptr;
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    return TIFFFdOpenExt(fd, "page", mode, options.get());
}

} // namespace orl
