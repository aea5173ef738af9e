// The two dialogs, driven programmatically on the offscreen platform.
#include "DialogDriver.h"
#include "ScanSession.h"
#include "ScanTestSupport.h"
#include "SettingsDialog.h"
#include "SettingsStore.h"

#include "twscan/twscan.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace twscan;
using namespace twscan::test;

namespace {

// Follows the choices all the way: the dialog stores them, a new scan session loads them, and the
// page file shows what the device was really given.
TEST(SettingsDialog, ChoicesReachTheDevice) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=grey\nresolution=50"));
    // Must be set up before TwainSetUI, which blocks until the dialog closes.
    whenDialogShows([](QDialog* dialog) {
        chooseData(child<QComboBox>(dialog, "mode"), static_cast<int>(ColourMode::BlackWhite));
        child<QSpinBox>(dialog, "resolution")->setValue(120);
        chooseData(child<QComboBox>(dialog, "source"), static_cast<int>(PaperSource::Feeder));
        auto* size = child<QComboBox>(dialog, "pageSize");
        ASSERT_GE(size->findText("A6", Qt::MatchStartsWith), 0);
        size->setCurrentIndex(size->findText("A6", Qt::MatchStartsWith));
        dialog->accept();
    });
    ASSERT_EQ(TwainSetUI(), 1);

    ScanSession& session = ScanSession::instance();
    ASSERT_TRUE(session.start());
    auto record = scanRecord(folder.pagePath(1));
    ASSERT_TRUE(session.scanPage(record.data()));
    EXPECT_TRUE(session.havePaper()); // the feeder
    // The "test" device's reader thread can hang when it is cancelled while it still works: the next
    // page (smaller than a pipe's buffer) is given the moment it needs to be read ahead in full.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.end();
    const TiffPage page = readTiffPage(folder.pagePath(1));
    EXPECT_EQ(page.bitsPerSample, 1);
    EXPECT_FLOAT_EQ(page.xDpi, 120);
    // A6 is 105 by 148 mm, so 120 dpi gives about 496 by 699 pixels, with one pixel allowed for
    // rounding. The 80 mm width from the settings file would give only 378.
    EXPECT_NEAR(page.width, 105 * 120 / 25.4, 1.0);
    EXPECT_NEAR(page.height, 148 * 120 / 25.4, 1.0);
}

TEST(SettingsDialog, CancelKeepsThePreviousSettingsAndIsNoRefusal) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=grey\nresolution=50"));
    whenDialogShows([](QDialog* dialog) {
        child<QSpinBox>(dialog, "resolution")->setValue(300);
        dialog->reject();
    });
    // A cancelled dialog still returns 1; 0 is kept for a dialog that could not be run.
    EXPECT_EQ(TwainSetUI(), 1);
    // Read back from the file, where 50 must have survived the 300 typed into the dialog.
    EXPECT_EQ(SettingsStore::load().resolution, 50.0);
}

TEST(SettingsDialog, RefusedWhenTheDeviceCannotBeOpenedOrFromAnotherThread) {
    ScratchFolder folder;
    // This line replaces the default "test:0" when the settings are merged, so there is no such
    // device to open.
    folder.writeSettings(testDeviceSettings("device=no-such-backend:0"));
    EXPECT_EQ(TwainSetUI(), 0);
    // The device is valid again, which leaves the calling thread as the reason for the second
    // refusal.
    folder.writeSettings(testDeviceSettings(""));
    // Starts at a value TwainSetUI does not return here, so the 0 must come from the call; join
    // makes it ready to read.
    int fromWorker = -1;
    std::thread([&fromWorker] { fromWorker = TwainSetUI(); }).join();
    EXPECT_EQ(fromWorker, 0);
}

} // namespace
