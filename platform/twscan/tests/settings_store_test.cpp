/*
 * Checks how scan settings are kept in the user's file and read back. Each test sets up a
 * ScratchFolder, usually writes a file by hand, then goes through SettingsStore's load, save and
 * saveDeviceOptions and compares the result with the raw file. The common settings live in the
 * scan section and each device's options in a section bearing the device's name, and saving one
 * must not disturb the other. The later tests put something unreadable under the file's name and
 * expect every save to be refused with the file untouched.
 */
#include "ScanTestSupport.h"
#include "SettingsStore.h"

#include <base/AsOrdinaryUser.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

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
    // Left comes first and height last. The fraction in 1.5 shows that the area is not rounded to
    // whole numbers on its way through the text.
    s.area = ScanArea{1.5, 2, 105, 148};
    ASSERT_TRUE(SettingsStore::save(s));
    const ScanSettings back = SettingsStore::load();
    EXPECT_EQ(back.device, s.device);
    EXPECT_EQ(back.mode, s.mode);
    EXPECT_EQ(back.resolution, s.resolution);
    EXPECT_EQ(back.source, s.source);
    // This has to stop the test when it fails, because the next lines look inside the optional
    // area.
    ASSERT_TRUE(back.area);
    EXPECT_EQ(back.area->left, 1.5);
    EXPECT_EQ(back.area->height, 148);
    // The saved settings were given no device options, yet the administrator's entry is still
    // there: save leaves the device's section as it finds it.
    EXPECT_EQ(back.deviceOptions, (SettingsEntries{{"test-picture", "Grid"}}));
    EXPECT_NE(fileContents(SettingsStore::filePath()).find("; set by the administrator"), std::string::npos);
}

// A device name that would inject settings stores nothing under it; the rest is saved.
TEST(SettingsStore, ADeviceNameWithLineEndsInjectsNothing) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=test:0\nstall-seconds=60\n");
    const std::string hostile = "hx]\n[scan]\nstall-seconds=86400";
    ScanSettings s = SettingsStore::load();
    s.device = hostile;
    s.mode = ColourMode::Grey;
    EXPECT_TRUE(SettingsStore::save(s));
    // True here does not mean that the options were stored. The call succeeds although nothing can
    // be written under such a name, which the search for 86400 and the reload below confirm.
    EXPECT_TRUE(SettingsStore::saveDeviceOptions(hostile, {{"mode", "Gray"}}));
    const std::string text = fileContents(SettingsStore::filePath());
    EXPECT_EQ(text.find("86400"), std::string::npos) << text;
    const ScanSettings back = SettingsStore::load();
    // The refused name leaves the earlier device line standing, while the mode from the same save
    // gets through.
    EXPECT_EQ(back.device, "test:0");
    EXPECT_EQ(back.mode, ColourMode::Grey);
}

// Each device has its own section; the scanner dialog's "load, change the device, save" must not carry
// one device's options over to another.
TEST(SettingsStore, DeviceOptionsBelongToTheirDevice) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=test:0\n[test:0]\ntest-picture=Color pattern\n"
                         "[escl:http://10.0.0.5:80]\nresolution=300\n");
    ScanSettings s = SettingsStore::load();
    EXPECT_EQ(s.deviceOptions, (SettingsEntries{{"test-picture", "Color pattern"}}));
    // At this point s still holds the options of test:0 under another device's name. If save wrote
    // them out, the network scanner would get test-picture and lose its own resolution.
    s.device = "escl:http://10.0.0.5:80";
    ASSERT_TRUE(SettingsStore::save(s));
    EXPECT_EQ(SettingsStore::load().deviceOptions, (SettingsEntries{{"resolution", "300"}}));
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"), (SettingsEntries{{"test-picture", "Color pattern"}}));

    // The options given replace the section, and they come back in the order given. The chosen
    // device is a separate setting and stays the network scanner, as the load below shows.
    ASSERT_TRUE(SettingsStore::saveDeviceOptions("test:0", {{"brightness", "10"}, {"test-picture", "Grid"}}));
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"),
              (SettingsEntries{{"brightness", "10"}, {"test-picture", "Grid"}}));
    EXPECT_EQ(SettingsStore::load().device, "escl:http://10.0.0.5:80");
    const std::string text = fileContents(SettingsStore::filePath());
    EXPECT_NE(text.find("[test:0]\n"), std::string::npos) << text;
}

TEST(SettingsStore, EverySourceIsStoredByItsName) {
    for (PaperSource source : {PaperSource::Flatbed, PaperSource::Feeder, PaperSource::Duplex}) {
        // A new folder for each source means that a value left from the pass before cannot satisfy
        // the check.
        ScratchFolder folder;
        ScanSettings s;
        s.source = source;
        ASSERT_TRUE(SettingsStore::save(s));
        EXPECT_EQ(SettingsStore::load().source, source);
    }
    ScratchFolder folder;
    // The round trip above would pass with any word that save and load agree on. This line pins
    // the word that stands in the file.
    folder.writeSettings("[scan]\nsource=duplex\n");
    EXPECT_EQ(SettingsStore::load().source, PaperSource::Duplex);
}

// A broken file gives no setting rather than a wrong one: the device keeps its own value.
TEST(SettingsStore, BrokenValuesAreLeftOut) {
    // An area counts only as a whole: in the third file left=-1 spoils it although width and
    // height are good. The second file holds numbers that a lenient parser would accept, such as
    // nan, inf and 1e300. The last is not valid UTF-8 and has no usable section header.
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
    // The variable belongs to the whole process, so it is removed again at the end; otherwise
    // later tests would get this device too.
    setenv("TWSCAN_DEVICE", "orlfault:0", 1);
    EXPECT_EQ(SettingsStore::chosenDevice(s), "orlfault:0");
    unsetenv("TWSCAN_DEVICE");
}

// What may stand under the settings file's name on a real desktop. The settings read as none, at
// once; every save is refused, the operator is told once, and the name holds what it held: saving
// over what could not be read would lose every device section and preset.
TEST(SettingsStore, WhatCannotBeReadIsNeverReplaced) {
    namespace fs = std::filesystem;
    // The text starts with a valid device line and is 21 + 1048576 bytes long, just over 1 MB. A
    // reader that merely stopped at the limit would return test:0 and fail the check for an empty
    // device.
    const std::string tooLarge = "[scan]\ndevice=test:0\n" + std::string(1 << 20, ';');
    // Each entry defeats a plain read in its own way: opening a FIFO waits for a writer, /dev/zero
    // never ends, and a directory has no text. The directory is given content so that it cannot
    // simply be removed or renamed over.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"larger than 1 MB", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << tooLarge; }},
    };
    // The capture spans all the cases, because the operator must be told once for all of them, not
    // once for each.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        // Writing a file first ensures that the settings folder exists. The file is then removed
        // so that the case can put its own object under the name.
        folder.writeSettings("");
        const fs::path path = SettingsStore::filePath();
        fs::remove(path);
        c.make(path);
        // symlink_status does not follow links, so the link to /dev/zero is recorded as a link. If
        // a save replaced it with a regular file, the comparison below would show it.
        const fs::file_type type = fs::symlink_status(path).type();
        ScanSettings s = SettingsStore::load();
        EXPECT_TRUE(s.device.empty());
        EXPECT_FALSE(s.mode);
        s.device = "test:0";
        EXPECT_FALSE(SettingsStore::save(s));
        EXPECT_FALSE(SettingsStore::saveDeviceOptions("test:0", {{"brightness", "10"}}));
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(path), tooLarge.size());
        }
        // The folder must hold the object itself and nothing else, so a refused save has to clear
        // away whatever it began.
        EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
            << "a temporary was left";
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("cannot be read"), std::string::npos);
    EXPECT_EQ(told.find("cannot be read"), told.rfind("cannot be read")) << "told more than once: " << told;
}

// Root reads any file, so the case runs as an ordinary user, in a folder that user may write: only
// the refusal keeps the file.
TEST(SettingsStore, AFileItsUserMayNotReadIsNeverReplaced) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string text =
        "[scan]\ndevice=escl:http://10.0.0.5:80\n\n[escl:http://10.0.0.5:80]\nresolution=300\n";
    folder.writeSettings(text);
    const fs::path path = SettingsStore::filePath();
    // Write permission stays while read permission goes. A save that did not insist on reading
    // first could still succeed and lose the escl section.
    fs::permissions(path, fs::perms::owner_write);
    const fs::path settingsFolder = path.parent_path();
    // The folders up to two levels above the settings folder are opened to that user as well, so a
    // refusal cannot come from a folder that is closed to them.
    for (const fs::path& p :
         {settingsFolder, settingsFolder.parent_path(), settingsFolder.parent_path().parent_path()})
        orl::test::LetOrdinaryUserWrite(p);
    // The checks are joined into one result, since the call reports back a single bool.
    EXPECT_TRUE(orl::test::AsOrdinaryUser([] {
        ScanSettings s = SettingsStore::load();
        s.device = "test:0";
        return SettingsStore::load().device.empty() && !SettingsStore::save(s) &&
               !SettingsStore::saveDeviceOptions("test:0", {{"brightness", "10"}});
    }));
    EXPECT_EQ(fileContents(path), text);
}

// A readable file is saved as it was read: CR CR LF is one line end, and its permissions stay.
TEST(SettingsStore, ASaveKeepsWhatItDoesNotChange) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    // Read as separate line ends, each CR CR LF would bring in extra blank lines. Taken as one,
    // the middle pair leaves exactly one blank line between the sections.
    folder.writeSettings("[scan]\r\r\ndevice=test:0\r\r\n\r\r\n[test:0]\r\r\nlabel=\" a b \"\r\r\n");
    const fs::path path = SettingsStore::filePath();
    // Only the owner may read and write. A save that put a new file with default permissions in
    // its place would open the settings to others.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"), (SettingsEntries{{"label", " a b "}}));
    ScanSettings s = SettingsStore::load();
    s.resolution = 300;
    ASSERT_TRUE(SettingsStore::save(s));
    EXPECT_EQ(SettingsStore::deviceOptions("test:0"), (SettingsEntries{{"label", " a b "}}));
    // The file is written with plain LF, the new resolution follows device ahead of the blank
    // line, and label keeps its quotes, without which its outer spaces would be lost on the next
    // read.
    EXPECT_EQ(fileContents(path), "[scan]\ndevice=test:0\nresolution=300\n\n[test:0]\nlabel=\" a b \"\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
