/*
 * Takes page names out of a request field and derives related names from them by string work
 * alone, without looking at the disk.
 */
#include "PageName.h"

#include <base/Utf8Text.h>

#include <cstring>

namespace twscan {

std::optional<std::string> pageNameFromField(const unsigned char* field, std::size_t fieldBytes) {
    if (!field)
        return std::nullopt;
    // The search stops at fieldBytes, so an unterminated field is refused and not read past its
    // end.
    const void* end = std::memchr(field, 0, fieldBytes);
    if (!end || end == field)
        return std::nullopt;
    std::string name(reinterpret_cast<const char*>(field), static_cast<const unsigned char*>(end) - field);
    if (!orl::Utf8Text::IsValid(name))
        return std::nullopt;
    return name;
}

std::optional<std::string> pageNameAfter(const std::string& name) {
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, the start of the name.
    const std::size_t fileStart = name.rfind('/') + 1;
    std::size_t end = name.rfind('.');
    // A dot in a folder name is no ending: "a.b/007" counts up to "a.b/008".
    if (end == std::string::npos || end < fileStart)
        end = name.size();
    std::size_t begin = end;
    while (begin > fileStart && name[begin - 1] >= '0' && name[begin - 1] <= '9')
        --begin;
    if (begin == end)
        return std::nullopt;
    std::string next = name;
    std::size_t digit = end;
    // Trailing nines carry: "00199.tif" becomes "00100.tif" here, then the digit before them makes
    // it "00200.tif".
    while (digit > begin && next[digit - 1] == '9')
        next[--digit] = '0';
    if (digit > begin)
        ++next[digit - 1];
    else
        next.insert(begin, 1, '1');
    return next;
}

std::optional<std::string> pageNameOtherEnding(const std::string& name) {
    if (name.size() < 4)
        return std::nullopt;
    const std::size_t stem = name.size() - 4;
    if (name.rfind('/') + 1 >= stem)
        return std::nullopt;
    if (name.compare(stem, 4, ".tif") == 0)
        return name.substr(0, stem) + ".jpg";
    if (name.compare(stem, 4, ".jpg") == 0)
        return name.substr(0, stem) + ".tif";
    return std::nullopt;
}

} // namespace twscan
