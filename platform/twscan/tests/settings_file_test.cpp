/*
 * Checks the parser and editor of the settings text without touching a disk. Text goes in through
 * parse, is queried with value and entries, changed with setValue, removeKey and replaceSection,
 * and comes out again through text. The first test fixes what reading accepts, the second what an
 * edit leaves alone, the third which names and values are turned away. The third reads its own
 * output back, so reading and writing are held to the same rules.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>

namespace {

using twscan::SettingsEntries;
using twscan::SettingsFile;

TEST(SettingsFile, ReadsWhatAnAdministratorWrites) {
    // The sample mixes CR LF and LF line ends and both comment signs. A semicolon after spaces
    // ends the value of device, while the one inside a;b belongs to the value. Quotes keep the
    // outer spaces of " padded ". The last two lines, one with no key and one with no equals sign,
    // must not disturb the entries before them.
    const SettingsFile file = SettingsFile::parse("; station 4, second floor\r\n"
                                                  "[scan]\r\n"
                                                  "device = test:0   ; the virtual scanner\r\n"
                                                  "resolution=300\r\n"
                                                  "\n"
                                                  "[test:0]\n"
                                                  "# the picture\n"
                                                  "test-picture=Color pattern\n"
                                                  "brightness=10\n"
                                                  "brightness=12\n"
                                                  "[escl:http://10.0.0.5:80/eSCL]\n"
                                                  "label=a;b\n"
                                                  "quoted=\" padded \"\n"
                                                  "=no key\n"
                                                  "no value line\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // A key is looked up in its own section only, so scan does not see the test-picture of test:0.
    // Section names match as a whole, colons included: test finds nothing although test:0 exists.
    // Of the two brightness lines the later one counts, giving 12.
    const Case cases[] = {
        {"scan", "device", "test:0"},
        {"scan", "resolution", "300"},
        {"scan", "test-picture", std::nullopt},
        {"test:0", "test-picture", "Color pattern"},
        {"test:0", "brightness", "12"},
        {"escl:http://10.0.0.5:80/eSCL", "label", "a;b"},
        {"escl:http://10.0.0.5:80/eSCL", "quoted", " padded "},
        {"test", "test-picture", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // The repeated key is one entry here, not two, and it carries the later value.
    EXPECT_EQ(file.entries("test:0"),
              (SettingsEntries{{"test-picture", "Color pattern"}, {"brightness", "12"}}));
}

TEST(SettingsFile, ChangesKeepCommentsOrderAndOtherSections) {
    SettingsFile file = SettingsFile::parse("; preset by the administrator\n"
                                            "[scan]\n"
                                            "device=test:0\n"
                                            "mode=grey\n"
                                            "\n"
                                            "[test:0]\n"
                                            "; keep the grid\n"
                                            "test-picture=Grid\n"
                                            "ppl-loss=3\n");
    // mode exists, so its value changes on the line where it stands.
    file.setValue("scan", "mode", "colour");
    // source is new to the section: it goes after the last entry but before the blank line, so the
    // gap between the sections stays where it was.
    file.setValue("scan", "source", "duplex");
    file.removeKey("scan", "device");
    // The list is the whole new content of the section: test-picture changes in place below its
    // comment, ppl-loss is dropped because the list lacks it, and read-limit is added.
    file.replaceSection("test:0", {{"test-picture", "Color pattern"}, {"read-limit", "yes"}});
    // No such section exists yet, so it is made at the end, set off by a blank line.
    file.setValue("orlfault:0", "brightness", "10");
    EXPECT_EQ(file.text(), "; preset by the administrator\n"
                           "[scan]\n"
                           "mode=colour\n"
                           "source=duplex\n"
                           "\n"
                           "[test:0]\n"
                           "; keep the grid\n"
                           "test-picture=Color pattern\n"
                           "read-limit=yes\n"
                           "\n"
                           "[orlfault:0]\n"
                           "brightness=10\n");
}

// Names and values come from devices (a network scanner's name from the network): whatever would not
// read back as written, a line end above all, is refused, and the file is left as it was.
TEST(SettingsFile, WhatWouldNotReadBackIsRefused) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool stored;
    };
    // Brackets within a section name are accepted, as in the IPv6 address, but not together with a
    // line end. A value may hold an equals sign or a bare semicolon, since neither cuts it on
    // reading; "a ; b" would be cut to "a". A leading ; or [ in a key would turn the line into a
    // comment or a section header.
    const Case cases[] = {
        {"escl:http://10.0.0.5:80", "mode", "Gray", true},
        {"escl:http://[fe80::1]:80", "label", "a=b;c", true},
        {"hx]\n[scan]\nstall-seconds=86400", "mode", "Gray", false},
        {"test:0", "mode\n[scan]\nstall-seconds", "1", false},
        {"test:0", "mode", "Gray\n[scan]\nstall-seconds=86400", false},
        {"test:0", "mode", "Gray\rx", false},
        {"test:0", "mo=de", "1", false},
        {"test:0", ";mode", "1", false},
        {"test:0", "[mode", "1", false},
        {"test:0", "mode", " padded", false},
        {"test:0", "mode", "a ; b", false},
        {"test:0", "mode", "\x1b[31m", false},
        {"", "mode", "1", false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh file, so nothing stored by one can hide the failure of
        // another.
        SettingsFile file = SettingsFile::parse("[scan]\nstall-seconds=60\n");
        EXPECT_EQ(file.setValue(c.section, c.key, c.value), c.stored) << c.section << "/" << c.key;
        // Damage would show only on reading back: a smuggled second stall-seconds line comes later
        // in the section and would win, giving 86400 in place of 60.
        const SettingsFile back = SettingsFile::parse(file.text());
        EXPECT_EQ(back.value("scan", "stall-seconds"), "60") << c.section;
        EXPECT_EQ(back.value(c.section, c.key), c.stored ? std::optional<std::string>(c.value) : std::nullopt)
            << c.section << "/" << c.key;
    }
    SettingsFile file;
    // One bad entry does not stop the others. replaceSection stores what it can, in the given
    // order, and returns the entries it left out so that the caller can report them.
    const SettingsEntries skipped =
        file.replaceSection("test:0", {{"mode", "Gray"}, {"label", "x\n[scan]"}, {"depth", "8"}});
    EXPECT_EQ(skipped, (SettingsEntries{{"label", "x\n[scan]"}}));
    EXPECT_EQ(file.entries("test:0"), (SettingsEntries{{"mode", "Gray"}, {"depth", "8"}}));
}

} // namespace
