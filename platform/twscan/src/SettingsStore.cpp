/*
 * Translates between the ini file's text and ScanSettings. Each load or save reads the file
 * afresh; the only state kept between calls is the flag that limits the unreadable-file notice to
 * one. Loading is lenient: a missing or malformed value becomes an absent setting. Saving starts
 * from fileToSave, changes the model in memory and writes it back whole, so an unreadable file
 * ends the save before anything is written.
 */
#include "SettingsStore.h"

#include "OperatorNotice.h"

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace twscan {

namespace {

constexpr const char* kScan = "scan";
// Both tables follow the order of their enums in ScanSettings.h, since index and enumerator are
// cast into each other: "grey" is at 1, as is ColourMode::Grey. A change to one side must be made
// on the other.
const char* const kModeNames[] = {"bw", "grey", "colour"};
const char* const kSourceNames[] = {"flatbed", "feeder", "duplex"};

template <typename Enum, size_t N>
std::optional<Enum> parseName(const std::optional<std::string>& v, const char* const (&names)[N]) {
    if (!v)
        return std::nullopt;
    for (size_t i = 0; i < N; ++i)
        if (strcasecmp(v->c_str(), names[i]) == 0)
            return static_cast<Enum>(i);
    return std::nullopt;
}

// A positive finite number, or nothing: a broken file must not reach the device as garbage.
std::optional<double> parseNumber(const std::optional<std::string>& v, bool allowZero) {
    // Empty text is turned away first: strtod would read it as 0 with nothing left over, which
    // passes where zero is allowed.
    if (!v || v->empty())
        return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    // The negated comparison also catches NaN, and the upper limit catches infinity. Text after
    // the number fails too, so "300dpi" gives nothing.
    if (*end != '\0' || !(d >= 0) || d > 1e6 || (!allowZero && d == 0))
        return std::nullopt;
    return d;
}

std::optional<ScanArea> parseArea(const SettingsFile& file) {
    // A missing left or top means 0, but a malformed one drops the whole area. Width and height
    // must both be there: width=210 and height=297 alone give the area 0, 0, 210, 297.
    auto left = parseNumber(file.value(kScan, "left").value_or("0"), true);
    auto top = parseNumber(file.value(kScan, "top").value_or("0"), true);
    auto width = parseNumber(file.value(kScan, "width"), false);
    auto height = parseNumber(file.value(kScan, "height"), false);
    if (!left || !top || !width || !height)
        return std::nullopt;
    return ScanArea{*left, *top, *width, *height};
}

std::string numberText(double d) {
    char text[32];
    // %g writes up to six significant digits without trailing zeros: 300 becomes "300" and 215.9
    // stays "215.9".
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// A file that cannot be read gives no settings: the devices' own apply.
SettingsFile storedFile() {
    return SettingsFile::load(SettingsStore::filePath()).value_or(SettingsFile());
}

// The file as a save starts from, or nothing when it is there but cannot be read: the operator is
// told once, and the file stays as it is.
std::optional<SettingsFile> fileToSave() {
    // The flag is touched only after a failed load, and the atomic exchange lets a single thread
    // post the notice. It holds for the life of the process.
    std::optional<SettingsFile> file = SettingsFile::load(SettingsStore::filePath());
    static std::atomic<bool> told{false};
    if (!file && !told.exchange(true))
        postOperatorNotice(QCoreApplication::translate(
                               "twscan::Notice", "The scanner settings were not saved: the settings file "
                                                 "%1 cannot be read (no permission to read it, not a "
                                                 "regular file, or larger than 1 MB). It was left as it is.")
                               .arg(QString::fromStdString(SettingsStore::filePath())));
    return file;
}

// Shown in a note: control characters as '?'.
QString printable(const std::string& text) {
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return shown;
}

// Entries that would not read back as written are skipped, as a value the device refuses is; the
// operator is told which.
void noteUnstored(const std::string& section, const SettingsEntries& skipped) {
    // Lets callers pass on the result of replaceSection without looking at it.
    if (skipped.empty())
        return;
    QString list;
    for (const auto& [key, value] : skipped)
        list += u'\n' + printable(key) + u'=' + printable(value);
    // The list is appended after arg() has run, so a "%1" inside an entry is not taken for a
    // placeholder.
    postOperatorNotice(QCoreApplication::translate("twscan::Notice",
                                                   "Some settings of the scanner \"%1\" hold characters the "
                                                   "settings file cannot keep (line ends, for instance) and "
                                                   "were not saved:")
                           .arg(printable(section)) +
                       list);
}

template <typename T, typename ToText>
void put(SettingsFile& file, const char* key, const std::optional<T>& value, ToText toText) {
    // An absent setting removes its key, so that the next load finds it absent again instead of
    // reading the old value.
    if (value)
        file.setValue(kScan, key, toText(*value));
    else
        file.removeKey(kScan, key);
}

} // namespace

std::string SettingsStore::filePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative or empty XDG_CONFIG_HOME counts as unset.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/twscan/twscan.ini";
}

ScanSettings SettingsStore::load() {
    const SettingsFile file = storedFile();
    ScanSettings s;
    s.device = file.value(kScan, "device").value_or("");
    s.mode = parseName<ColourMode>(file.value(kScan, "mode"), kModeNames);
    s.resolution = parseNumber(file.value(kScan, "resolution"), false);
    s.source = parseName<PaperSource>(file.value(kScan, "source"), kSourceNames);
    s.area = parseArea(file);
    // Must follow the reading of s.device, which chosenDevice falls back on. When the environment
    // names another device, that one's section is read, while s.device keeps the file's name.
    if (const std::string device = chosenDevice(s); !device.empty())
        s.deviceOptions = file.entries(device);
    return s;
}

// s.deviceOptions is not written here; saveDeviceOptions does that.
bool SettingsStore::save(const ScanSettings& s) {
    std::optional<SettingsFile> saved = fileToSave();
    if (!saved)
        return false;
    SettingsFile& file = *saved;
    // No choice is stored as "device=", which loads as an empty name. If the name is refused, the
    // old line stays and the other settings are still saved.
    if (!file.setValue(kScan, "device", s.device))
        noteUnstored(s.device, {{"device", s.device}});
    put(file, "mode", s.mode, [](ColourMode m) { return kModeNames[static_cast<int>(m)]; });
    put(file, "resolution", s.resolution, numberText);
    put(file, "source", s.source, [](PaperSource p) { return kSourceNames[static_cast<int>(p)]; });
    // The four keys come from one optional, so they are written together or removed together.
    put(file, "left", s.area, [](const ScanArea& a) { return numberText(a.left); });
    put(file, "top", s.area, [](const ScanArea& a) { return numberText(a.top); });
    put(file, "width", s.area, [](const ScanArea& a) { return numberText(a.width); });
    put(file, "height", s.area, [](const ScanArea& a) { return numberText(a.height); });
    return file.save(filePath());
}

bool SettingsStore::fileUnreadable() {
    // A missing file loads as an empty model and so does not count as unreadable.
    return !SettingsFile::load(filePath());
}

std::string SettingsStore::chosenDevice(const ScanSettings& settings) {
    const char* env = std::getenv("TWSCAN_DEVICE");
    // A variable that is set but empty counts as unset.
    if (env && *env)
        return env;
    return settings.device;
}

SettingsEntries SettingsStore::deviceOptions(const std::string& device) {
    return storedFile().entries(device);
}

bool SettingsStore::saveDeviceOptions(const std::string& device, const SettingsEntries& options) {
    // A device called "scan" would share its section with the common settings, and replaceSection
    // would delete them.
    if (device.empty() || device == kScan)
        return false;
    std::optional<SettingsFile> file = fileToSave();
    if (!file)
        return false;
    // Skipped entries are reported but do not affect the result, so true can come with some
    // options left out.
    noteUnstored(device, file->replaceSection(device, options));
    return file->save(filePath());
}

} // namespace twscan
