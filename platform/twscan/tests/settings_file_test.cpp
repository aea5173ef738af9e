#include "SettingsFile.h"

#include <gtest/gtest.h>

namespace {

using twscan::SettingsEntries;
using twscan::SettingsFile;

TEST(SettingsFile, ReadsWhatAnAdministratorWrites) {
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
    file.setValue("scan", "mode", "colour");
    file.setValue("scan", "source", "duplex");
    file.removeKey("scan", "device");
    file.replaceSection("test:0", {{"test-picture", "Color pattern"}, {"read-limit", "yes"}});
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

} // namespace
