/*
 * Converts UTF-16 text to UTF-8 and formats GUIDs behind Win32 signatures. WideCharToMultiByte
 * first encodes the source character by character, then either reports the total size or copies
 * whole characters into the buffer. CP_ACP is treated as UTF-8, like CP_UTF8, and other code pages
 * are refused.
 */
#include "OrlWin32Text.h"

#include <base/Utf8Text.h>
#include <classlib/CString.h>
#include <classlib/Win32Api.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool supported(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_UTF8;
}

// The UTF-8 of each source character separately, so that a short buffer takes whole characters.
std::vector<std::string> utf8Characters(std::u16string_view text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A valid surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. An unpaired surrogate is passed to Append as it is.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        std::string bytes;
        orl::Utf8Text::Append(bytes, cp);
        characters.push_back(std::move(bytes));
    }
    return characters;
}

std::u16string_view sourceText(LPCWSTR text, int length) {
    // -1: up to and including the terminating zero, which is converted too.
    return length < 0 ? std::u16string_view(text, std::char_traits<char16_t>::length(text) + 1)
                      : std::u16string_view(text, static_cast<size_t>(length));
}

} // namespace

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR, BOOL* lpUsedDefaultChar) {
    if (!supported(CodePage) || !lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    size_t total = 0;
    std::vector<std::string> characters = utf8Characters(sourceText(lpWideCharStr, cchWideChar));
    for (const auto& c : characters)
        total += c.size();
    // A buffer size of 0 asks for the bytes needed; this includes the terminating zero when the
    // length is negative.
    if (cbMultiByte == 0)
        return static_cast<int>(total);
    size_t written = 0;
    for (const auto& c : characters) {
        // Characters copied before this point stay in the buffer, although the result is 0.
        if (written + c.size() > static_cast<size_t>(cbMultiByte)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpMultiByteStr + written, c.data(), c.size());
        written += c.size();
    }
    return static_cast<int>(written);
}

int StringFromGUID2(REFGUID rguid, LPWSTR lpsz, int cchMax) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", rguid.Data1,
                  rguid.Data2, rguid.Data3, rguid.Data4[0], rguid.Data4[1], rguid.Data4[2], rguid.Data4[3],
                  rguid.Data4[4], rguid.Data4[5], rguid.Data4[6], rguid.Data4[7]);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters, and the terminating zero makes 39.
    // The loop below copies that zero too.
    constexpr int needed = 39;
    if (!lpsz || cchMax < needed)
        return 0;
    for (int i = 0; i < needed; ++i)
        lpsz[i] = static_cast<char16_t>(text[i]);
    return needed;
}
