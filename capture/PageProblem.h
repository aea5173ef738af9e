// Why a page file cannot be shown, in words for the operator.
#pragma once

#include <classlib/CString.h>

class CPageProblem {
public:
    // A regular file, not reached through a link.
    static BOOL IsRegularFile(const CString& path);
    // Looks at the file's kind, size and first bytes: gone, not a regular file, empty, not a TIFF or
    // JPEG image, or damaged or cut short.
    static CString Describe(const CString& path);
};
