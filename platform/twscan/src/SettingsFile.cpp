/*
 * Keeps an ini file as raw lines and parses them afresh at each lookup, so an edit touches few of
 * them. sectionOf and entryOf classify one line; keyLines and insertionPoint walk the lines with
 * them, and the readers and writers work on the indices these return. A new value must first pass
 * storable, which puts it through the same two parsers. Edits stay in memory until save joins the
 * lines and writes them.
 */
#include "SettingsFile.h"

#include <base/DurableFile.h>
#include <base/SmallFile.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace twscan {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "300 ; dots per inch" -> "300"; a ';' inside a value ("a;b") is part of it.
std::string_view withoutComment(std::string_view value) {
    // Starts at 1 because a comment's ';' needs a blank before it; a value that begins with ';'
    // keeps it.
    for (std::size_t i = 1; i < value.size(); ++i)
        if (value[i] == ';' && isBlank(value[i - 1]))
            return trimmed(value.substr(0, i));
    return value;
}

// Files once written by Qt's settings class quote values with leading or trailing blanks.
std::string_view unquoted(std::string_view value) {
    // The length check keeps a lone '"' from counting as both the opening and the closing quote.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

std::string keyLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

} // namespace

std::optional<SettingsFile> SettingsFile::load(const std::string& path) {
    const auto bytes = orl::SmallFile::Read(path);
    if (bytes)
        return parse(*bytes);
    // Only a missing file counts as empty. An empty model for any other error would let a later
    // save replace content that was not read.
    if (errno == ENOENT)
        return SettingsFile();
    return std::nullopt;
}

SettingsFile SettingsFile::parse(const std::string& text) {
    SettingsFile file;
    std::istringstream in(text);
    // A last line without a line end is kept too, and text() then gives it one.
    for (std::string line; std::getline(in, line);) {
        // CR CR LF, as a file converted to Windows line ends twice has them, is one line end.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

std::optional<std::string_view> SettingsFile::sectionOf(std::string_view line) {
    line = trimmed(line);
    // The last ']' closes the name, so "[a]b]" names the section "a]b". As the line must begin
    // with '[', close is at least 1 below.
    const std::size_t close = line.rfind(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(1, close - 1));
}

std::optional<SettingsFile::Entry> SettingsFile::entryOf(std::string_view line) {
    line = trimmed(line);
    const std::size_t eq = line.find('=');
    // Splits at the first '=': "url=a=b" has the key "url" and the value "a=b". A line that begins
    // with '=' has no key and is no entry.
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[' || eq == 0 ||
        eq == std::string_view::npos)
        return std::nullopt;
    return Entry{trimmed(line.substr(0, eq)), unquoted(withoutComment(trimmed(line.substr(eq + 1))))};
}

std::vector<std::size_t> SettingsFile::keyLines(std::string_view section) const {
    std::vector<std::size_t> lines;
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // Each header decides anew, so a section that occurs twice is read as one, and lines
        // before the first header belong to none.
        if (const auto name = sectionOf(m_lines[i]))
            inside = *name == section;
        else if (inside && entryOf(m_lines[i]))
            lines.push_back(i);
    }
    return lines;
}

std::size_t SettingsFile::insertionPoint(std::string_view section) const {
    std::size_t point = std::string::npos;
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto name = sectionOf(m_lines[i])) {
            inside = *name == section;
            if (inside)
                point = i + 1;
        } else if (inside && !trimmed(m_lines[i]).empty()) {
            // Comments count as content but blank lines do not, so a new key lands before the gap
            // that separates the next section. With "[scan]", "mode=bw", "", "[test:0]" the point
            // for "scan" is 2.
            point = i + 1;
        }
    }
    return point;
}

std::optional<std::string> SettingsFile::value(std::string_view section, std::string_view key) const {
    std::optional<std::string> result;
    // keyLines lists only lines that entryOf accepts, so the entry needs no check. Later matches
    // overwrite earlier ones.
    for (std::size_t i : keyLines(section))
        if (const auto entry = entryOf(m_lines[i]); entry->key == key)
            result = std::string(entry->value);
    return result;
}

SettingsEntries SettingsFile::entries(std::string_view section) const {
    SettingsEntries result;
    for (std::size_t i : keyLines(section)) {
        const Entry entry = *entryOf(m_lines[i]);
        auto same = std::find_if(result.begin(), result.end(),
                                 [&entry](const auto& e) { return e.first == entry.key; });
        // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3,
        // b=2.
        if (same != result.end())
            same->second = entry.value;
        else
            result.emplace_back(entry.key, entry.value);
    }
    return result;
}

bool SettingsFile::storable(std::string_view section, std::string_view key, std::string_view value) {
    if (hasControl(section) || hasControl(key) || hasControl(value))
        return false;
    // Header and line are named variables because the parsed views point into them.
    const std::string header = "[" + std::string(section) + "]";
    const auto readSection = sectionOf(header);
    const std::string line = keyLine(key, value);
    const auto readEntry = entryOf(line);
    // The parsers do the judging: "a;b" comes back whole, but "a ;b" comes back as "a" and is
    // refused. The empty section needs its own test, as "[]" reads back as an empty name.
    return !section.empty() && readSection == section && readEntry && readEntry->key == key &&
           readEntry->value == value;
}

bool SettingsFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (!storable(section, key, value))
        return false;
    const auto lines = keyLines(section);
    // Searches from the end, because value() reports the last of several equal keys and a change
    // to an earlier one would not show.
    for (auto i = lines.rbegin(); i != lines.rend(); ++i)
        if (entryOf(m_lines[*i])->key == key) {
            m_lines[*i] = keyLine(key, value);
            return true;
        }
    const std::size_t point = insertionPoint(section);
    if (point != std::string::npos) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(point), keyLine(key, value));
        return true;
    }
    // A blank line sets the new section off from what precedes it, unless there is one already or
    // the file is empty.
    if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(keyLine(key, value));
    return true;
}

void SettingsFile::removeKey(std::string_view section, std::string_view key) {
    const auto lines = keyLines(section);
    // Every duplicate goes, or an older value would come back into force. Erasing from the end
    // keeps the remaining indices valid.
    for (auto i = lines.rbegin(); i != lines.rend(); ++i)
        if (entryOf(m_lines[*i])->key == key)
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*i));
}

SettingsEntries SettingsFile::replaceSection(std::string_view section, const SettingsEntries& entries) {
    const auto lines = keyLines(section);
    for (auto i = lines.rbegin(); i != lines.rend(); ++i)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*i));
    SettingsEntries skipped;
    // The header and comments are still there, so insertionPoint puts the new keys after them, in
    // the order of `entries`.
    for (const auto& [key, value] : entries)
        if (!setValue(section, key, value))
            skipped.emplace_back(key, value);
    return skipped;
}

std::string SettingsFile::text() const {
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return text;
}

bool SettingsFile::save(const std::string& path) const {
    std::error_code error;
    // The error code is tested, not the result, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error && orl::DurableFile::Rewrite(path, text());
}

} // namespace twscan
