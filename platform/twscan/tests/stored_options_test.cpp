// Stored options in scanimage's text form, set on SANE's "test" device.
#include "SaneDevice.h"
#include "StoredOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace twscan;
using Reason = SkippedOption::Reason;

// A skipped option reduced to its name and reason, so that a whole list can be written out and
// compared in one expectation. The value is left out and has to be checked separately.
struct Skip {
    std::string name;
    Reason reason;
    bool operator==(const Skip&) const = default;
};

// GoogleTest finds this function through the argument's type and uses it in failure messages,
// which would otherwise show the raw bytes of the struct.
void PrintTo(const Skip& s, std::ostream* os) {
    *os << s.name << ":" << static_cast<int>(s.reason);
}

std::vector<Skip> skipsOf(const std::vector<SkippedOption>& skipped) {
    std::vector<Skip> result;
    for (const SkippedOption& s : skipped)
        result.push_back({s.name, s.reason});
    return result;
}

class StoredOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        SANE_Status status = SANE_STATUS_GOOD;
        device = SaneDevice::open("test:0", status);
        ASSERT_TRUE(device) << sane_strstatus(status);
    }
    // The device keeps its options from one open to the next in a process.
    void TearDown() override {
        // TearDown also runs when SetUp failed to open the device, so the pointer may be null. The
        // values written here are the starting state that the tests rely on; a test that changes
        // another option has to add it to this list.
        if (device)
            StoredOptions::apply(*device, {{"test-picture", "Solid black"},
                                           {"ppl-loss", "0"},
                                           {"fuzzy-parameters", "no"},
                                           {"read-delay", "no"}});
    }
    std::unique_ptr<SaneDevice> device;
};

TEST_F(StoredOptionsTest, TextFormsOfEveryKindReachTheDevice) {
    // The dependent option comes first in the file: the device's order sets read-delay before it.
    const auto skipped = StoredOptions::apply(*device, {{"read-delay-duration", "5000us"},
                                                        {"test-picture", "color PATTERN"},
                                                        {"ppl-loss", "12 pel"},
                                                        {"fuzzy-parameters", "Yes"},
                                                        {"read-delay", "yes"}});
    EXPECT_TRUE(skipped.empty());
    // A word from the device's list matches whatever its case, and the device ends up with its own
    // spelling.
    EXPECT_EQ(device->text("test-picture"), "Color pattern");
    // The unit after a number, here pel and below us, is accepted and does not change the number.
    EXPECT_EQ(device->number("ppl-loss"), 12.0);
    EXPECT_EQ(device->number("read-delay-duration"), 5000.0);
    SANE_Word fuzzy = SANE_FALSE;
    // The boolean is read straight from SANE, using the option's index, so the check does not
    // depend on the code that set it.
    ASSERT_EQ(sane_control_option(device->handle(), device->option("fuzzy-parameters")->index,
                                  SANE_ACTION_GET_VALUE, &fuzzy, nullptr),
              SANE_STATUS_GOOD);
    EXPECT_EQ(fuzzy, SANE_TRUE);
}

TEST_F(StoredOptionsTest, WhatTheDeviceDoesNotTakeIsSkippedAndTheRestIsSet) {
    const auto skipped = StoredOptions::apply(*device, {{"no-such-option", "1"},
                                                        {"ppl-loss", "500"},
                                                        {"test-picture", "Purple"},
                                                        {"fuzzy-parameters", "maybe"},
                                                        {"read-limit-size", "12mm"},
                                                        {"print-options", "yes"},
                                                        {"resolution", "600"},
                                                        {"read-delay", "yes"}});
    // The skipped options are listed in the order given, and read-delay is absent because it was
    // set. resolution has a reason of its own: the device was not asked and did not refuse, as it
    // belongs to the common scan settings.
    EXPECT_EQ(skipsOf(skipped), (std::vector<Skip>{{"no-such-option", Reason::NoSuchOption},
                                                   {"ppl-loss", Reason::Refused},
                                                   {"test-picture", Reason::Refused},
                                                   {"fuzzy-parameters", Reason::Refused},
                                                   {"read-limit-size", Reason::Refused},
                                                   {"print-options", Reason::Refused},
                                                   {"resolution", Reason::CommonSetting}}));
    // The second skipped entry is ppl-loss; it keeps the text as stored, so a message can quote
    // it.
    EXPECT_EQ(skipped[1].value, "500");
    // A value out of range is refused, not moved to the nearest limit. The 0 and Solid black
    // expected here are what TearDown restores after each test.
    EXPECT_EQ(device->number("ppl-loss"), 0.0);
    EXPECT_EQ(device->text("test-picture"), "Solid black");
    // The duration becomes active only when read-delay is on, which proves that the last entry was
    // applied after seven others had been skipped.
    EXPECT_TRUE(device->option("read-delay-duration")->active()); // read-delay=yes was set
}

} // namespace
