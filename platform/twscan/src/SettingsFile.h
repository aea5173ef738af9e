// The library's ini file as its lines: values are found and changed in place, so that what an
// administrator wrote (comments, order, other sections) survives a save. Section names are device
// names as SANE spells them ("test:0", "escl:http://10.0.0.5:80"), taken literally.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace twscan {

using SettingsEntries = std::vector<std::pair<std::string, std::string>>;

class SettingsFile {
public:
    // A missing file gives an empty model; one that is there but cannot be read (no permission, not
    // a regular file, larger than 1 MB) gives nothing, with errno set, as a save must not replace it.
    static std::optional<SettingsFile> load(const std::string& path);
    static SettingsFile parse(const std::string& text);

    // A key written twice in a section: the last one counts.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // The section's keys in file order, each once, with its last value.
    SettingsEntries entries(std::string_view section) const;

    // Whether the entry reads back exactly as written: no line end or other control character in
    // any part, and nothing that reads as another line (a section's end, a key's '=', a comment, blanks
    // at either end).
    static bool storable(std::string_view section, std::string_view key, std::string_view value);
    // False, with nothing changed, when the entry is not storable.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    // The section's keys become `entries`, but for those not storable, which are returned; its
    // comments stay.
    SettingsEntries replaceSection(std::string_view section, const SettingsEntries& entries);

    std::string text() const;
    // Written whole or not at all, keeping the file's permissions; creates the folder. False when it
    // cannot be written.
    bool save(const std::string& path) const;

private:
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    static std::optional<Entry> entryOf(std::string_view line);
    static std::optional<std::string_view> sectionOf(std::string_view line);
    // Index of each key line of the section, in file order.
    std::vector<std::size_t> keyLines(std::string_view section) const;
    // Where a new key of the section goes: after its last line of content; npos without the section.
    std::size_t insertionPoint(std::string_view section) const;

    std::vector<std::string> m_lines;
};

} // namespace twscan
