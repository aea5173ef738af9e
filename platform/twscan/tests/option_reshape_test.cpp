// The settings dialog's controls over a device that describes its options anew after a change (real
// drivers do, when a mode changes; a broken one may do anything): a control whose option changed its
// type, size or kind of constraint neither reads nor sends a value of the old shape; the panel builds
// it anew when the device says to reload, and leaves it greyed out until then.
#include "ArrayControl.h"
#include "FakeHelper.h"
#include "NumberControl.h"
#include "OptionPanel.h"
#include "RemoteDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include <climits>

#include <gtest/gtest.h>

using namespace twscan;
using namespace twscan::test;
using namespace std::chrono_literals;

namespace {

// Three options as the device first describes them: a number, a list of words and a flag.
std::vector<FakeOption> firstOptions() {
    return {
        {"number", SANE_TYPE_INT, 4, SANE_CONSTRAINT_RANGE, {0, 100, 1}, wordBytes(5)},
        {"choice", SANE_TYPE_INT, 4, SANE_CONSTRAINT_WORD_LIST, {1, 2, 3}, wordBytes(2)},
        {"flag", SANE_TYPE_BOOL, 4, SANE_CONSTRAINT_NONE, {}, wordBytes(SANE_TRUE)},
    };
}

// The same options after the change: a long array, a range with a huge minimum, an array of two.
std::vector<FakeOption> reshapedOptions() {
    return {
        {"number", SANE_TYPE_INT, 8192, SANE_CONSTRAINT_NONE, {}, std::string(8192, '\x7f')},
        {"choice", SANE_TYPE_INT, 4, SANE_CONSTRAINT_RANGE, {INT_MAX - 10, INT_MAX, 0}, wordBytes(INT_MAX)},
        {"flag", SANE_TYPE_INT, 8, SANE_CONSTRAINT_NONE, {}, std::string(8, '\1')},
    };
}

HelperMessage settingsOpened() {
    HelperMessage m(HelperReply::SettingsOpened);
    m.putText("fake:0");
    putFakeOptions(m, firstOptions());
    return m;
}

HelperMessage optionSet(SANE_Int info) {
    HelperMessage m(HelperReply::OptionSet);
    m.putInt(SANE_STATUS_GOOD).putText("Success").putInt(info);
    putFakeOptions(m, reshapedOptions());
    return m;
}

template <typename Control> Control* controlNamed(OptionPanel& panel, const char* name) {
    for (OptionControl* c : panel.findChildren<OptionControl*>(QString::fromLatin1(name)))
        if (auto* control = qobject_cast<Control*>(c))
            return control;
    return nullptr;
}

} // namespace

TEST(OptionReshape, ControlsOfTheOldShapeNeitherReadNorSend) {
    for (const SANE_Int info : {SANE_INFO_RELOAD_OPTIONS, 0}) {
        RemoteDevice device(startFakeHelper({{{settingsOpened()}}, {{optionSet(info)}}}), 10s);
        ASSERT_TRUE(device.open());
        OptionPanel panel(device, {});
        auto* number = controlNamed<NumberControl>(panel, "number");
        ASSERT_TRUE(number);
        number->findChild<QDoubleSpinBox*>()->setValue(7);
        ASSERT_FALSE(device.fault());
        if (info & SANE_INFO_RELOAD_OPTIONS) {
            panel.refresh();
            // Built anew for what the options are now.
            EXPECT_TRUE(controlNamed<ArrayControl>(panel, "number"));
            EXPECT_TRUE(controlNamed<NumberControl>(panel, "choice"));
            EXPECT_TRUE(controlNamed<ArrayControl>(panel, "flag"));
            continue;
        }
        // Not yet built anew: greyed out, and a value of the old size is refused, not sent (the fake
        // helper has no reply for a further request: one would fail it).
        EXPECT_FALSE(number->isEnabled());
        EXPECT_FALSE(number->fitsOption());
        number->findChild<QDoubleSpinBox*>()->setValue(9);
        EXPECT_TRUE(number->findChild<QLabel*>(QStringLiteral("reason"))->isVisibleTo(number));
        EXPECT_FALSE(device.fault());
    }
}
