#include "PageName.h"

#include <cstring>

namespace twscan {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<std::string> pageNameFromField(const unsigned char* field, std::size_t fieldBytes) {
    if (!field)
        return std::nullopt;
    const void* end = std::memchr(field, 0, fieldBytes);
    if (!end || end == field)
        return std::nullopt;
    std::string name(reinterpret_cast<const char*>(field), static_cast<const unsigned char*>(end) - field);
    if (!isValidUtf8(name))
        return std::nullopt;
    return name;
}

std::optional<std::string> pageNameAfter(const std::string& name) {
    const std::size_t fileStart = name.rfind('/') + 1;
    std::size_t end = name.rfind('.');
    if (end == std::string::npos || end < fileStart)
        end = name.size();
    std::size_t begin = end;
    while (begin > fileStart && name[begin - 1] >= '0' && name[begin - 1] <= '9')
        --begin;
    if (begin == end)
        return std::nullopt;
    std::string next = name;
    std::size_t digit = end;
    while (digit > begin && next[digit - 1] == '9')
        next[--digit] = '0';
    if (digit > begin)
        ++next[digit - 1];
    else
        next.insert(begin, 1, '1');
    return next;
}

} // namespace twscan
