// The lines of one ini file, with the lookups and edits of the private-profile calls.
#pragma once

#include <classlib/WinTypes.h>

#include <optional>
#include <string>
#include <vector>

class OrlProfileFile {
public:
    // The file's lines, or nullopt with errno set when it cannot be read (ENOENT: there is none);
    // only a regular file of at most 1 MB is read.
    static std::optional<OrlProfileFile> Load(const std::string& path);
    // The lines of an ini file's bytes (UTF-8, or UTF-16LE after its byte-order mark).
    static OrlProfileFile Parse(const std::string& bytes);

    std::optional<std::u16string> Value(LPCWSTR section, LPCWSTR key) const;

    // Each returns whether the text changed.
    bool SetValue(LPCWSTR section, LPCWSTR key, LPCWSTR value);
    bool RemoveKey(LPCWSTR section, LPCWSTR key);
    bool RemoveSection(LPCWSTR section);

    std::string ToUtf8() const;

private:
    using Line = std::u16string;

    std::optional<size_t> FindSection(LPCWSTR section) const;
    size_t SectionEnd(size_t header) const;
    std::optional<size_t> FindKey(size_t header, LPCWSTR key) const;

    std::vector<Line> m_lines;
};
