/*
 * Reads PNG files embedded through Qt's resource system and hands out their raw bytes, the icons
 * paired with their resource numbers.
 */
#include "CaptureIcons.h"

#include "Resource.h"

#include <QFile>

// The program's resources are filled before main(); the embedded files may not be registered yet.
static void RegisterEmbeddedFiles() {
    // The macro declares an external function, so it cannot stand inside a namespace, not even the
    // anonymous one below.
    Q_INIT_RESOURCE(capture);
}

namespace {

std::vector<BYTE> EmbeddedFile(const char* name) {
    RegisterEmbeddedFiles();
    QFile file(QStringLiteral(":/capture/") + QLatin1String(name));
    // A file that cannot be opened gives an empty vector, which the callers pass on unchecked.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<std::pair<UINT, std::vector<BYTE>>> CaptureIcons::All() {
    return {
        {IDR_MAINFRAME, EmbeddedFile("program.png")},
        {IDI_ENLARGE, EmbeddedFile("enlarge.png")},
        {IDI_CLEAR, EmbeddedFile("clear.png")},
        {IDI_SCAN, EmbeddedFile("scan.png")},
        {IDI_SCAN_SETTINGS, EmbeddedFile("scan_settings.png")},
        {IDI_FIT_WINDOW, EmbeddedFile("fit_window.png")},
        {IDI_REDUCE, EmbeddedFile("reduce.png")},
        {IDI_ACTUAL_SIZE, EmbeddedFile("actual_size.png")},
    };
}

std::vector<BYTE> CaptureIcons::ToolBarStrip() {
    return EmbeddedFile("toolbar.png");
}
