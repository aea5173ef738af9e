/*
 * Holds an ini file as a list of text lines and answers lookups by scanning them, so comments,
 * blank lines and order survive an edit. Parse decodes the bytes and splits them; a lookup finds
 * the section's header, then searches up to the next header. Edits change the lines in memory, and
 * ToUtf8 gives the text for the caller to save. Where names repeat, the first match is used for
 * reading and editing alike.
 */
#include "OrlProfileFile.h"

#include "OrlWin32Text.h"

#include <base/SmallFile.h>
#include <classlib/CString.h>

namespace {

bool isBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t';
}

std::u16string trimmed(std::u16string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

// Section and key names match without regard to case.
bool sameName(std::u16string_view a, LPCWSTR b) {
    return CString(a).CompareNoCase(b) == 0;
}

// A section header's name, or nullopt for any other line.
std::optional<std::u16string> headerName(const std::u16string& line) {
    std::u16string text = trimmed(line);
    if (text.empty() || text[0] != u'[')
        return std::nullopt;
    size_t close = text.find(u']');
    // A missing bracket is tolerated: "[Main" is named "Main". The length is close - 1 because the
    // name starts at index 1: in "[ Main ]" the bracket is at 7, so six characters are taken and
    // trimmed to "Main".
    return trimmed(std::u16string_view(text).substr(1, close == std::u16string::npos ? std::u16string::npos
                                                                                     : close - 1));
}

std::optional<std::u16string> keyOf(const std::u16string& line) {
    size_t equals = line.find(u'=');
    // A header may contain an equals sign, as "[a=b]" does, and must not count as a key.
    if (equals == std::u16string::npos || headerName(line))
        return std::nullopt;
    return trimmed(std::u16string_view(line).substr(0, equals));
}

// Windows drops one pair of matching quotes around a value.
std::u16string valueOf(const std::u16string& line) {
    // Splits at the first equals sign, so "a=b=c" has the value "b=c". The line must be one that
    // keyOf accepted.
    std::u16string value = trimmed(std::u16string_view(line).substr(line.find(u'=') + 1));
    // The length test keeps a lone quote from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::u16string decode(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // Low byte first: 0x41 0x00 becomes 'A'. An odd byte at the end is dropped.
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
    std::string_view utf8(bytes);
    // Left in place, the mark would precede the first bracket and hide that header from
    // headerName.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    return orl::utf16FromUtf8(utf8);
}

} // namespace

std::optional<OrlProfileFile> OrlProfileFile::Load(const std::string& path) {
    const auto bytes = orl::SmallFile::Read(path);
    // Returns at once so that errno from the read reaches the caller, which tells a missing file
    // from an unreadable one by it.
    if (!bytes)
        return std::nullopt;
    return Parse(*bytes);
}

OrlProfileFile OrlProfileFile::Parse(const std::string& bytes) {
    OrlProfileFile profile;
    std::u16string text = decode(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        Line line = text.substr(start, end - start);
        // CR CR LF, as a file converted to Windows line ends twice has them, is one line end.
        while (!line.empty() && line.back() == u'\r')
            line.pop_back();
        profile.m_lines.push_back(std::move(line));
        // Steps over the line feed. "a\n\nb\n" gives "a", "" and "b"; the final line feed adds no
        // empty line.
        start = end + 1;
    }
    return profile;
}

std::optional<size_t> OrlProfileFile::FindSection(LPCWSTR section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (auto name = headerName(m_lines[i]); name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// One past the section's last line, or the line count for the last section.
size_t OrlProfileFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && !headerName(m_lines[i]))
        ++i;
    return i;
}

std::optional<size_t> OrlProfileFile::FindKey(size_t header, LPCWSTR key) const {
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (auto name = keyOf(m_lines[i]); name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

// A key with nothing after the equals sign gives an empty string, not nullopt, so a caller's
// default does not replace it.
std::optional<std::u16string> OrlProfileFile::Value(LPCWSTR section, LPCWSTR key) const {
    auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    auto line = FindKey(*header, key);
    if (!line)
        return std::nullopt;
    return valueOf(m_lines[*line]);
}

// No argument may be null, since strings are built from them unchecked.
bool OrlProfileFile::SetValue(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
    Line entry = trimmed(key) + u"=" + std::u16string(value);
    auto header = FindSection(section);
    if (!header) {
        m_lines.push_back(u"[" + std::u16string(section) + u"]");
        m_lines.push_back(entry);
        return true;
    }
    if (auto line = FindKey(*header, key)) {
        // Compares whole lines, so "a = 1" differs from "a=1" and is rewritten in the second form.
        if (m_lines[*line] == entry)
            return false;
        m_lines[*line] = entry;
        return true;
    }
    // After the section's last non-empty line, so that a blank line before the next section stays.
    size_t at = SectionEnd(*header);
    // With the header at 0, "a=1" at 1, a blank at 2 and the next header at 3, at goes from 3 to
    // 2. The bound keeps the entry below its own header.
    while (at > *header + 1 && trimmed(m_lines[at - 1]).empty())
        --at;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    return true;
}

bool OrlProfileFile::RemoveKey(LPCWSTR section, LPCWSTR key) {
    auto header = FindSection(section);
    if (!header)
        return false;
    auto line = FindKey(*header, key);
    if (!line)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
}

// Takes the comments and blank lines up to the next header along with the keys.
bool OrlProfileFile::RemoveSection(LPCWSTR section) {
    auto header = FindSection(section);
    if (!header)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*header)));
    return true;
}

// Carriage returns dropped by Parse are not restored, and the last line gains a line feed if it
// had none.
std::string OrlProfileFile::ToUtf8() const {
    std::u16string text;
    for (const Line& line : m_lines)
        text += line + u"\n";
    return CString(text).ToUtf8();
}
