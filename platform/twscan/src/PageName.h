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

// The same page under its other ending: a station keeps a grey or colour page that the library wrote
// as "00007.tif" as "00007.jpg", so a number is taken while a file has either name. Nothing for a
// name with neither ending.
std::optional<std::string> pageNameOtherEnding(const std::string& name);

} // namespace twscan
