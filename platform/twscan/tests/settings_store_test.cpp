#include "ScanTestSupport.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace twscan;
using namespace twscan::test;

TEST(SettingsStore, SavedSettingsComeBackAndKeepTheDeviceOptions) {
    ScratchFolder folder;
    folder.writeSettings("[device-options]\ntest-picture=Grid\n");
    ScanSettings s;
    s.device = "net:host:epson2:libusb:001:004";
    s.mode = ColourMode::Grey;
    s.resolution = 150;
    s.source = PaperSource::Feeder;
    s.area = ScanArea{1.5, 2, 105, 148};
    ASSERT_TRUE(SettingsStore::save(s));
    const ScanSettings back = SettingsStore::load();
    EXPECT_EQ(back.device, s.device);
    EXPECT_EQ(back.mode, s.mode);
    EXPECT_EQ(back.resolution, s.resolution);
    EXPECT_EQ(back.source, s.source);
    ASSERT_TRUE(back.area);
    EXPECT_EQ(back.area->left, 1.5);
    EXPECT_EQ(back.area->height, 148);
    ASSERT_EQ(back.deviceOptions.size(), 1u);
    EXPECT_EQ(back.deviceOptions[0].second, "Grid");
}

// A broken file gives no setting rather than a wrong one: the device keeps its own value.
TEST(SettingsStore, BrokenValuesAreLeftOut) {
    const char* const files[] = {
        "[scan]\nmode=purple\nresolution=-300\nsource=tray\nwidth=0\nheight=10\n",
        "[scan]\nresolution=nan\nwidth=inf\nheight=1e300\n",
        "[scan]\nresolution=abc\nleft=-1\nwidth=10\nheight=10\n",
        "\x01\xFF[scan\n=\n[[]]\nmode\n\xC3\x28=\x80\n",
    };
    for (const char* text : files) {
        ScratchFolder folder;
        folder.writeSettings(text);
        const ScanSettings s = SettingsStore::load();
        EXPECT_FALSE(s.mode) << text;
        EXPECT_FALSE(s.resolution) << text;
        EXPECT_FALSE(s.source) << text;
        EXPECT_FALSE(s.area) << text;
    }
}

TEST(SettingsStore, EnvironmentNamesTheDeviceOverTheFile) {
    ScratchFolder folder;
    ScanSettings s;
    s.device = "test:0";
    EXPECT_EQ(SettingsStore::chosenDevice(s), "test:0");
    setenv("TWSCAN_DEVICE", "orlfault:0", 1);
    EXPECT_EQ(SettingsStore::chosenDevice(s), "orlfault:0");
    unsetenv("TWSCAN_DEVICE");
}

} // namespace
