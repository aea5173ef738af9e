// Text helpers shared by the Win32-shaped functions: paths to UTF-8 for the OS, results copied into
// callers' fixed buffers as Win32 copies them.
#pragma once

#include <classlib/WinTypes.h>

#include <string>
#include <string_view>

namespace orl {

std::string utf8Path(LPCWSTR path);
std::u16string utf16FromUtf8(std::string_view text);

// Copies text and a terminating zero into buffer of size units, cutting the text to size - 1
// units when it does not fit; returns the number of units copied without the zero.
DWORD copyTruncated(std::u16string_view text, LPWSTR buffer, DWORD size);

} // namespace orl
