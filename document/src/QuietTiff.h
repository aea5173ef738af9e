// A TIFF on an open descriptor, from its start, its messages kept off standard error: a failure is
// reported as the page's.
#pragma once

typedef struct tiff TIFF;

namespace orl {

class QuietTiff {
public:
    // libtiff closes `fd` with the TIFF; nothing (and `fd` still open) when it cannot be opened.
    static TIFF* Open(int fd, const char* mode);
};

} // namespace orl
