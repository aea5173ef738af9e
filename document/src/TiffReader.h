// A TIFF file open with libtiff for reading, its messages kept instead of printed, its allocations
// capped so that a hostile header cannot ask for more memory than a page needs.
#pragma once

#include <cstdarg>
#include <string>

typedef struct tiff TIFF;

namespace orl {

class TiffReader {
public:
    // Throws PageError when the file cannot be opened as a TIFF.
    explicit TiffReader(const std::string& file);
    ~TiffReader();
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    TIFF* Handle() const { return m_tiff; }
    // libtiff's last error, or `fallback` when it gave none.
    std::string Error(const std::string& fallback) const;
    // Whether libtiff reported an error since the last call.
    bool TakeError();

private:
    static int OnError(TIFF*, void* reader, const char* module, const char* format, va_list args);
    static int OnWarning(TIFF*, void*, const char*, const char*, va_list);

    std::string m_error;
    bool m_failed = false;
    TIFF* m_tiff = nullptr;
};

} // namespace orl
