// The settings dialog built from the test device's options, with its test options switched on:
// one control per kind of option, their states, reloads, storing on OK, Cancel, the preview area.
#include "DialogDriver.h"
#include "OptionControl.h"
#include "PreviewArea.h"
#include "ScanSession.h"
#include "ScanTestSupport.h"
#include "SettingsFile.h"
#include "SettingsStore.h"

#include "twscan/twscan.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <thread>

using namespace twscan;
using namespace twscan::test;

namespace {

std::string withTestOptions(const std::string& scan, const std::string& options = "") {
    return testDeviceSettings(scan, "enable-test-options=yes\n" + options);
}

OptionControl* control(QDialog* dialog, const char* option) {
    return child<OptionControl>(dialog, option);
}

// Scans one page with the stored settings into page 1 of `folder`.
TiffPage scanOnePage(const ScratchFolder& folder) {
    ScanSession& session = ScanSession::instance();
    EXPECT_TRUE(session.start());
    auto record = scanRecord(folder.pagePath(1));
    EXPECT_TRUE(session.scanPage(record.data()));
    // The "test" device's reader thread can hang when it is cancelled while it still works.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.end();
    return readTiffPage(folder.pagePath(1));
}

struct KindCase {
    const char* option;
    const char* editor; // class of the control's editor
    bool active;
    bool editable;
    bool advanced;
};

// Whether the operator could change the value were the option active.
bool editorEditable(QWidget* editor, QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return !line->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        return !spin->isReadOnly();
    return editor->isEnabledTo(control);
}

TEST(SettingsDialogOptions, EveryKindHasItsControlAndState) {
    ScratchFolder folder;
    folder.writeSettings(withTestOptions("mode=grey"));
    const KindCase cases[] = {
        {"enable-test-options", "QCheckBox", true, true, false},
        {"bool-soft-select-soft-detect", "QCheckBox", true, true, true},
        {"bool-soft-detect", "QCheckBox", true, false, true}, // the device's to set, not ours
        {"three-pass", "QCheckBox", false, true, false},      // colour only: inactive in grey
        {"int", "QDoubleSpinBox", true, true, true},
        {"int-constraint-range", "QSlider", true, true, true},
        {"fixed-constraint-range", "QSlider", true, true, true},
        {"int-constraint-word-list", "QComboBox", true, true, true},
        {"fixed-constraint-word-list", "QComboBox", true, true, true},
        {"string", "QLineEdit", true, true, false},
        {"string-constraint-string-list", "QComboBox", true, true, false},
        {"test-picture", "QComboBox", true, true, false},
        {"button", "QPushButton", true, true, false},
        {"gamma-table", "QLineEdit", true, false, true}, // arrays are shown read-only
    };
    whenDialogShows([&cases](QDialog* dialog) {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(c.option);
            OptionControl* option = control(dialog, c.option);
            ASSERT_TRUE(option);
            QWidget* editor = nullptr;
            for (QWidget* w : option->findChildren<QWidget*>())
                if (!editor && w->inherits(c.editor))
                    editor = w;
            ASSERT_TRUE(editor) << c.editor;
            EXPECT_EQ(option->isEnabled(), c.active);
            EXPECT_EQ(editorEditable(editor, option), c.editable);
            EXPECT_EQ(option->isVisibleTo(dialog), !c.advanced);
        }
        child<QCheckBox>(dialog, "moreOptions")->setChecked(true);
        for (const KindCase& c : cases)
            EXPECT_TRUE(control(dialog, c.option)->isVisibleTo(dialog)) << c.option;
        // Units beside the numbers.
        EXPECT_EQ(control(dialog, "int-constraint-range")->findChild<QDoubleSpinBox*>()->suffix(), " px");
        EXPECT_EQ(control(dialog, "fixed-constraint-range")->findChild<QDoubleSpinBox*>()->suffix(),
                  " \u00b5s");
        dialog->reject();
    });
    EXPECT_EQ(TwainSetUI(), 1);
}

TEST(SettingsDialogOptions, SettingAnOptionThatReloadsUpdatesTheOthers) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=grey"));
    whenDialogShows([](QDialog* dialog) {
        child<QCheckBox>(dialog, "moreOptions")->setChecked(true);
        EXPECT_FALSE(control(dialog, "int-constraint-range")->isEnabled());
        control(dialog, "enable-test-options")->findChild<QCheckBox*>()->setChecked(true);
        EXPECT_TRUE(control(dialog, "int-constraint-range")->isEnabled());

        // Colour makes the three-pass options active; the mode is one of the four at the top.
        EXPECT_FALSE(control(dialog, "three-pass")->isEnabled());
        chooseData(child<QComboBox>(dialog, "mode"), static_cast<int>(ColourMode::Colour));
        EXPECT_TRUE(control(dialog, "three-pass")->isEnabled());
        // Rounded by the device: the control shows what it took.
        auto* inexact = control(dialog, "int-inexact")->findChild<QDoubleSpinBox*>();
        inexact->setValue(67.0 + 3);
        EXPECT_NE(inexact->value(), 70.0) << "the test device rounds int-inexact";
        dialog->reject();
    });
    EXPECT_EQ(TwainSetUI(), 1);
}

TEST(SettingsDialogOptions, OkStoresTheOptionsSetAndTheNextScanUsesThem) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=colour\nresolution=30\nwidth=40\nheight=40"));
    whenDialogShows([](QDialog* dialog) {
        auto* picture = control(dialog, "test-picture")->findChild<QComboBox*>();
        chooseData(picture, QStringLiteral("Color pattern"));
        dialog->accept();
    });
    ASSERT_EQ(TwainSetUI(), 1);
    EXPECT_EQ(SettingsFile::load(SettingsStore::filePath())->value("test:0", "test-picture"),
              "Color pattern");
    const TiffPage page = scanOnePage(folder);
    ASSERT_TRUE(page.ok);
    EXPECT_GT(colouredPixels(page), page.width * page.height / 4);
}

TEST(SettingsDialogOptions, CancelChangesNeitherTheFileNorTheNextScan) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=colour\nresolution=30\nwidth=40\nheight=40"));
    const std::string before = fileContents(SettingsStore::filePath());
    whenDialogShows([](QDialog* dialog) {
        chooseData(control(dialog, "test-picture")->findChild<QComboBox*>(), QStringLiteral("Color pattern"));
        child<QSpinBox>(dialog, "resolution")->setValue(90);
        dialog->reject();
    });
    ASSERT_EQ(TwainSetUI(), 1);
    EXPECT_EQ(fileContents(SettingsStore::filePath()), before);
    const TiffPage page = scanOnePage(folder);
    ASSERT_TRUE(page.ok);
    EXPECT_FLOAT_EQ(page.xDpi, 30);
    EXPECT_EQ(colouredPixels(page), 0u); // still solid black
}

// SANE's test backend offers two devices; only this test opens the second, so it is as fresh as a
// device that was just switched on.
TEST(SettingsDialogOptions, AFreshDeviceShowsItsOwnResolution) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=test:1\n");
    int shown = 0;
    whenDialogShows([&shown](QDialog* dialog) {
        shown = child<QSpinBox>(dialog, "resolution")->value();
        dialog->reject();
    });
    ASSERT_EQ(TwainSetUI(), 1);
    EXPECT_EQ(shown, 50);
}

TEST(SettingsDialogPreview, ADraggedRectangleIsTheAreaScanned) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=grey\nresolution=100"));
    ScanArea chosen;
    whenDialogShows([&chosen](QDialog* dialog) {
        auto* preview = child<PreviewArea>(dialog, "preview");
        child<QPushButton>(dialog, "previewButton")->click();
        ASSERT_TRUE(waitUntil([dialog] { return child<QPushButton>(dialog, "previewButton")->isEnabled(); }));
        ASSERT_TRUE(preview->hasImage());

        // From 20 x 30 mm to 90 x 130 mm on the 200 x 200 mm bed.
        const QRectF bed = preview->bedRect();
        auto at = [&bed](double x, double y) {
            return QPointF(bed.left() + x / 200 * bed.width(), bed.top() + y / 200 * bed.height()).toPoint();
        };
        QTest::mousePress(preview, Qt::LeftButton, {}, at(20, 30));
        QTest::mouseMove(preview, at(60, 80));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, at(90, 130));
        chosen = {child<QDoubleSpinBox>(dialog, "areaLeft")->value(),
                  child<QDoubleSpinBox>(dialog, "areaTop")->value(),
                  child<QDoubleSpinBox>(dialog, "areaWidth")->value(),
                  child<QDoubleSpinBox>(dialog, "areaHeight")->value()};
        // One screen pixel of the preview is about a millimetre.
        EXPECT_NEAR(chosen.left, 20, 1.5);
        EXPECT_NEAR(chosen.top, 30, 1.5);
        EXPECT_NEAR(chosen.width, 70, 1.5);
        EXPECT_NEAR(chosen.height, 100, 1.5);

        // A feeder has nothing to preview.
        chooseData(child<QComboBox>(dialog, "source"), static_cast<int>(PaperSource::Feeder));
        EXPECT_FALSE(child<QPushButton>(dialog, "previewButton")->isEnabled());
        chooseData(child<QComboBox>(dialog, "source"), static_cast<int>(PaperSource::Flatbed));
        dialog->accept();
    });
    ASSERT_EQ(TwainSetUI(), 1);
    const TiffPage page = scanOnePage(folder);
    ASSERT_TRUE(page.ok);
    EXPECT_NEAR(page.width, chosen.width * 100 / 25.4, 1.0);
    EXPECT_NEAR(page.height, chosen.height * 100 / 25.4, 1.0);
}

// A value the device does not take: its reason beside the control, the device's value shown again,
// and nothing of it stored.
TEST(SettingsDialogOptions, ARefusedValueShowsTheReasonBesideTheControl) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\n");
    setenv("ORLFAULT_REFUSE_BACK_GREY", "1", 1);
    QString reason;
    double shown = 0;
    whenDialogShows([&](QDialog* dialog) {
        child<QCheckBox>(dialog, "moreOptions")->setChecked(true);
        OptionControl* grey = control(dialog, "back-grey");
        grey->findChild<QDoubleSpinBox*>()->setValue(10);
        auto* label = grey->findChild<QLabel*>("reason");
        reason = label && label->isVisibleTo(dialog) ? label->text() : QString();
        shown = grey->findChild<QDoubleSpinBox*>()->value();
        dialog->accept();
    });
    EXPECT_EQ(TwainSetUI(), 1);
    unsetenv("ORLFAULT_REFUSE_BACK_GREY");
    EXPECT_EQ(reason, QStringLiteral("Invalid argument")); // SANE's text for SANE_STATUS_INVAL
    EXPECT_EQ(shown, 128);
    EXPECT_FALSE(SettingsFile::load(SettingsStore::filePath())->value("orlfault:0", "back-grey").has_value());
}

} // namespace
