/*
 * Chooses between the stored settings and a fixed set for the fallback device, without ever mixing
 * the two.
 */
#include "OpeningSettings.h"

namespace twscan {

namespace {

bool storesCommonSettings(const ScanSettings& settings) {
    return settings.mode || settings.resolution || settings.source || settings.area;
}

OpeningSettings deskScanner() {
    OpeningSettings desk;
    desk.common.mode = ColourMode::Colour;
    desk.common.resolution = 150;
    desk.common.source = PaperSource::Feeder;
    desk.common.area = ScanArea{0, 0, 210, 297};
    desk.options = {{"test-picture", "Color pattern"}};
    return desk;
}

} // namespace

OpeningSettings openingSettings(const DeviceChoice& choice, const ScanSettings& stored,
                                const SettingsEntries& storedOptions) {
    // One stored value is enough to rule out the fixed set: with only a resolution stored, mode,
    // source and area stay unset.
    if (choice.fallback && !storesCommonSettings(stored) && storedOptions.empty())
        return deskScanner();
    return {stored, storedOptions};
}

} // namespace twscan
