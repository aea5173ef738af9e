// The page file name field of a scan request: NUL-terminated UTF-8 within its 128 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace twscan {

bool isValidUtf8(std::string_view text);

// The name, or nothing when the field has no terminator, is empty or is not valid UTF-8.
std::optional<std::string> pageNameFromField(const unsigned char* field, std::size_t fieldBytes);

} // namespace twscan
