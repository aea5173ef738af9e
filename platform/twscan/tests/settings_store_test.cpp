#include "ScanTestSupport.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace twscan;
using namespace twscan::test;

TEST(SettingsStore, SavedSettingsComeBackAndKeepTheDeviceOptions) {
    ScratchFolder folder;
    folder.writeSettings("[net:host:epson2:libusb:001:004]\n; set by the administrator\ntest-picture=Grid\n");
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
    EXPECT_EQ(back.deviceOptions, (SettingsEntries{{"test-picture", "Grid"}}));
    EXPECT_NE(fileContents(SettingsStore::filePath()).find("; set by the administrator"), std::string::npos);
}

// Each device has its own section; the scanner dialog's "load, change the device, save" must not carry
// one device's options over to another.
TEST(SettingsStore, DeviceOptionsBelongToTheirDevice) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=test:0\n[test:0]\ntest-picture=Color pattern\n"
                         "[escl:http://10.0.0.5:80]\nresolution=300\n");
    ScanSettings s = SettingsStore::load();
    EXPECT_EQ(s.deviceOptions, (SettingsEntries{{"test-picture", "Color pattern"}}));
    s.device = "escl:http://10.0.0.5:80";
    ASSERT_TRUE(SettingsStore::save(s));
    EXPECT_EQ(SettingsStore::load().deviceOptions, (SettingsEntries{{"resolution", "300"}}));
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"), (SettingsEntries{{"test-picture", "Color pattern"}}));

    ASSERT_TRUE(SettingsStore::saveDeviceOptions("test:0", {{"brightness", "10"}, {"test-picture", "Grid"}}));
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"),
              (SettingsEntries{{"brightness", "10"}, {"test-picture", "Grid"}}));
    EXPECT_EQ(SettingsStore::load().device, "escl:http://10.0.0.5:80");
    const std::string text = fileContents(SettingsStore::filePath());
    EXPECT_NE(text.find("[test:0]\n"), std::string::npos) << text;
}

TEST(SettingsStore, EverySourceIsStoredByItsName) {
    for (PaperSource source : {PaperSource::Flatbed, PaperSource::Feeder, PaperSource::Duplex}) {
        ScratchFolder folder;
        ScanSettings s;
        s.source = source;
        ASSERT_TRUE(SettingsStore::save(s));
        EXPECT_EQ(SettingsStore::load().source, source);
    }
    ScratchFolder folder;
    folder.writeSettings("[scan]\nsource=duplex\n");
    EXPECT_EQ(SettingsStore::load().source, PaperSource::Duplex);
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
