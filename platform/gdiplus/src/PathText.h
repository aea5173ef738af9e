// File names arrive as UTF-16 and go to the operating system as UTF-8.
#pragma once

#include <classlib/WinTypes.h>

#include <optional>
#include <string>

namespace orl::gdiplus {

class PathText {
public:
    // Nothing for a null pointer or text that is not well-formed UTF-16.
    static std::optional<std::string> toUtf8(const WCHAR* text);
};

} // namespace orl::gdiplus
