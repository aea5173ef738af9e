#include "SettingsStore.h"

#include <QSettings>
#include <QString>

#include <cstdlib>

namespace twscan {

namespace {

const char* const kModeNames[] = {"bw", "grey", "colour"};
const char* const kSourceNames[] = {"flatbed", "feeder"};

template <typename Enum, size_t N>
std::optional<Enum> parseName(const QVariant& v, const char* const (&names)[N]) {
    const QString s = v.toString().trimmed().toLower();
    for (size_t i = 0; i < N; ++i)
        if (s == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    return std::nullopt;
}

// A positive finite number, or nothing: a broken file must not reach the device as garbage.
std::optional<double> parseNumber(const QVariant& v, bool allowZero) {
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok || !(d >= 0) || d > 1e6 || (!allowZero && d == 0))
        return std::nullopt;
    return d;
}

std::optional<ScanArea> parseArea(const QSettings& s) {
    auto left = parseNumber(s.value("scan/left", "0"), true);
    auto top = parseNumber(s.value("scan/top", "0"), true);
    auto width = parseNumber(s.value("scan/width"), false);
    auto height = parseNumber(s.value("scan/height"), false);
    if (!left || !top || !width || !height)
        return std::nullopt;
    return ScanArea{*left, *top, *width, *height};
}

} // namespace

std::string SettingsStore::filePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/twscan/twscan.ini";
}

ScanSettings SettingsStore::load() {
    QSettings file(QString::fromStdString(filePath()), QSettings::IniFormat);
    ScanSettings s;
    s.device = file.value("scan/device").toString().toStdString();
    s.mode = parseName<ColourMode>(file.value("scan/mode"), kModeNames);
    s.resolution = parseNumber(file.value("scan/resolution"), false);
    s.source = parseName<PaperSource>(file.value("scan/source"), kSourceNames);
    s.area = parseArea(file);
    file.beginGroup("device-options");
    for (const QString& key : file.childKeys())
        s.deviceOptions.emplace_back(key.toStdString(), file.value(key).toString().toStdString());
    file.endGroup();
    return s;
}

bool SettingsStore::save(const ScanSettings& s) {
    QSettings file(QString::fromStdString(filePath()), QSettings::IniFormat);
    auto put = [&file](const char* key, const auto& value, auto&& toVariant) {
        if (value)
            file.setValue(key, toVariant(*value));
        else
            file.remove(key);
    };
    file.setValue("scan/device", QString::fromStdString(s.device));
    put("scan/mode", s.mode, [](ColourMode m) { return QString(kModeNames[static_cast<int>(m)]); });
    put("scan/resolution", s.resolution, [](double d) { return QString::number(d); });
    put("scan/source", s.source, [](PaperSource p) { return QString(kSourceNames[static_cast<int>(p)]); });
    const std::optional<ScanArea> area = s.area;
    put("scan/left", area, [](const ScanArea& a) { return QString::number(a.left); });
    put("scan/top", area, [](const ScanArea& a) { return QString::number(a.top); });
    put("scan/width", area, [](const ScanArea& a) { return QString::number(a.width); });
    put("scan/height", area, [](const ScanArea& a) { return QString::number(a.height); });
    file.sync();
    return file.status() == QSettings::NoError;
}

std::string SettingsStore::chosenDevice(const ScanSettings& settings) {
    const char* env = std::getenv("TWSCAN_DEVICE");
    if (env && *env)
        return env;
    return settings.device;
}

} // namespace twscan
