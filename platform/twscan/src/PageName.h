// The page file name field of a scan request: NUL-terminated UTF-8 within its 128 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace twscan {

// The name, or nothing when the field has no terminator, is empty or is not valid UTF-8.
std::optional<std::string> pageNameFromField(const unsigned char* field, std::size_t fieldBytes);

// The name of the next page after a taken one: the digits just before the name's ending counted up,
// keeping their width at least ("00009.tif" -> "00010.tif", "99999.tif" -> "100000.tif"). Nothing
// when the file name has no such digits.
std::optional<std::string> pageNameAfter(const std::string& name);

} // namespace twscan
