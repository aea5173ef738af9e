/*
 * Carries text between UTF-8 and the UTF-16 of Win32 callers, using CString for the conversions.
 */
#include "OrlWin32Text.h"

#include <classlib/CString.h>

#include <algorithm>

namespace orl {

std::string utf8Path(LPCWSTR path) {
    return CString(path).ToUtf8();
}

std::u16string utf16FromUtf8(std::string_view text) {
    return CString::FromUtf8(text).Str();
}

DWORD copyTruncated(std::u16string_view text, LPWSTR buffer, DWORD size) {
    // Tested first because size - 1 would wrap around for a size of 0.
    if (!buffer || size == 0)
        return 0;
    DWORD count = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return count;
}

} // namespace orl
