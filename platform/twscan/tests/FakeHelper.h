// A helper process of the test's own that answers the library with the replies it is given, whatever
// they hold: what a driver gone wrong, or a helper it took over, might send. The replies are made
// before the process starts; it only sends and receives.
#pragma once

#include "HelperMessage.h"
#include "HelperProcess.h"

#include <sane/sane.h>

#include <memory>
#include <string>
#include <vector>

namespace twscan::test {

struct FakeReply {
    HelperMessage message;
    int times = 1; // 0: until the library goes
    int pauseMilliseconds = 0; // after each
};

// The replies sent after each request, in turn; after the last, the helper waits for the library to go.
using FakeScript = std::vector<std::vector<FakeReply>>;

std::unique_ptr<HelperProcess> startFakeHelper(const FakeScript& script);

// One option of a report as the helper sends it (helper/OptionReport).
struct FakeOption {
    std::string name;
    SANE_Value_Type type = SANE_TYPE_INT;
    SANE_Int size = sizeof(SANE_Word);
    SANE_Constraint_Type constraint = SANE_CONSTRAINT_NONE;
    std::vector<SANE_Word> words; // a range's min, max and quant, or a word list
    std::string value;            // the value's bytes; empty: none reported
    SANE_Int cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
};

void putFakeOptions(HelperMessage& message, const std::vector<FakeOption>& options);
// A word's bytes, as an option's value.
std::string wordBytes(SANE_Word word);

} // namespace twscan::test
