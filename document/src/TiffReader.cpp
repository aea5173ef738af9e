/*
 * Opens a TIFF for reading from a file descriptor and routes libtiff's messages for that handle
 * into the object. The handlers receive the object's address, so it must stay in place while the
 * handle is open.
 */
#include "TiffReader.h"

#include "PageError.h"
#include "PageFileInput.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <tiffio.h>

namespace orl {

namespace {

// No single allocation of libtiff beyond what a large colour page needs.
constexpr tmsize_t kMaxSingleAllocation = 512 * 1024 * 1024;

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

TiffReader::TiffReader(const std::string& file) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffReader::OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffReader::OnWarning, this);
    std::uint64_t size = 0;
    FileDescriptor input = PageFileInput::Open(file, size);
    // The "m" turns off memory mapping, so the file is read through the descriptor.
    m_tiff = TIFFFdOpenExt(input.get(), file.c_str(), "rm", options.get());
    if (!m_tiff)
        throw PageError(file, Error("not a readable TIFF file"));
    // libtiff closes it with the handle.
    input.release();
}

TiffReader::~TiffReader() {
    if (m_tiff)
        TIFFClose(m_tiff);
}

std::string TiffReader::Error(const std::string& fallback) const {
    return m_error.empty() ? fallback : "TIFF: " + m_error;
}

// Clears the flag but not the text, so Error() can still report the message afterwards, as
// TiffProbe does.
bool TiffReader::TakeError() {
    const bool failed = m_failed;
    m_failed = false;
    return failed;
}

// Text beyond 511 characters is cut. Returning 1 tells libtiff that the message is dealt with,
// which keeps its global handler from printing it.
int TiffReader::OnError(TIFF*, void* reader, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<TiffReader*>(reader)->m_error = text;
    static_cast<TiffReader*>(reader)->m_failed = true;
    return 1;
}

int TiffReader::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

} // namespace orl
