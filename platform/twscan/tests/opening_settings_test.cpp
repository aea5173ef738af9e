/*
 * Checks which settings a device is opened with, given how it was chosen and what is stored for
 * it. Each case passes a device choice, common settings and device options to openingSettings. One
 * combination gets the preset of a colour A4 page from the feeder at 150 dpi; in the others the
 * stored mode and options have to come back unchanged.
 */
#include "OpeningSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace twscan;

TEST(OpeningSettings, OnlyTheFallbackToTheVirtualDeviceWithNothingStoredGetsTheDeskScanner) {
    ScanSettings storedMode;
    storedMode.mode = ColourMode::Grey;
    const SettingsEntries storedPicture{{"test-picture", "Grid"}};
    struct Case {
        const char* what;
        DeviceChoice choice;
        ScanSettings stored;
        SettingsEntries storedOptions;
        bool desk;
    };
    // The two flags after the name tell a device that was named (first) from a fallback (second);
    // both are false for one that was found. A single stored value, common or device option, is
    // enough to rule out the preset.
    const Case cases[] = {
        {"fallback, nothing stored", {"test", false, true}, {}, {}, true},
        {"fallback, a stored mode", {"test", false, true}, storedMode, {}, false},
        {"fallback, a stored device option", {"test", false, true}, {}, storedPicture, false},
        {"the virtual device named", {"test", true, false}, {}, {}, false},
        {"the virtual device found", {"test:0", false, false}, {}, {}, false},
        {"a real scanner found", {"epson2:libusb:001:004", false, false}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OpeningSettings opening = openingSettings(c.choice, c.stored, c.storedOptions);
        if (!c.desk) {
            EXPECT_EQ(opening.common.mode, c.stored.mode);
            EXPECT_EQ(opening.options, c.storedOptions);
            continue;
        }
        EXPECT_EQ(opening.common.mode, ColourMode::Colour);
        EXPECT_EQ(opening.common.resolution, 150.0);
        EXPECT_EQ(opening.common.source, PaperSource::Feeder);
        ASSERT_TRUE(opening.common.area);
        EXPECT_EQ(opening.common.area->width, 210.0);
        EXPECT_EQ(opening.common.area->height, 297.0);
        EXPECT_EQ(opening.options, (SettingsEntries{{"test-picture", "Color pattern"}}));
    }
}

} // namespace
