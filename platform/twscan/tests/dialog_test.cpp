// The two dialogs, driven programmatically on the offscreen platform.
#include "ScanSession.h"
#include "ScanTestSupport.h"
#include "SettingsDialog.h"
#include "SettingsStore.h"
#include "SourceDialog.h"

#include "twscan/twscan.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

using namespace twscan;
using namespace twscan::test;

namespace {

// Runs `drive` on the modal dialog once it is shown; the dialog call itself blocks until then.
void whenDialogShows(std::function<void(QDialog*)> drive) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            drive(dialog);
        }
    });
    timer->start(10);
}

template <typename Widget> Widget* child(QDialog* dialog, const char* name) {
    auto* w = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

void chooseData(QComboBox* box, const QVariant& value) {
    const int i = box->findData(value);
    ASSERT_GE(i, 0);
    box->setCurrentIndex(i);
}

TEST(SettingsDialog, ChoicesReachTheDevice) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=grey\nresolution=50"));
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
    EXPECT_EQ(TwainSetUI(), 1);
    EXPECT_EQ(SettingsStore::load().resolution, 50.0);
}

TEST(SettingsDialog, RefusedWhenTheDeviceCannotBeOpenedOrFromAnotherThread) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("device=no-such-backend:0"));
    EXPECT_EQ(TwainSetUI(), 0);
    folder.writeSettings(testDeviceSettings(""));
    int fromWorker = -1;
    std::thread([&fromWorker] { fromWorker = TwainSetUI(); }).join();
    EXPECT_EQ(fromWorker, 0);
}

TEST(SourceDialog, ListsTheVirtualDeviceAndRemembersTheChoice) {
    ScratchFolder folder;
    whenDialogShows([](QDialog* dialog) {
        auto* list = child<QListWidget>(dialog, "devices");
        // Discovery runs on its own thread; the dialog keeps handling events meanwhile.
        QElapsedTimer clock;
        clock.start();
        auto findDevice = [list] {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().endsWith("orlfault:0"))
                    return i;
            return -1;
        };
        while (findDevice() < 0 && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GE(findDevice(), 0);
        EXPECT_FALSE(list->findItems("[virtual scanner]", Qt::MatchContains).isEmpty());
        list->setCurrentRow(findDevice());
        dialog->accept();
    });
    ASSERT_EQ(TwainSelectSource(0), 1);
    EXPECT_EQ(SettingsStore::load().device, "orlfault:0");
}

TEST(SourceDialog, ARememberedDeviceThatIsGoneIsMarked) {
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=gone:7\n");
    QString remembered;
    whenDialogShows([&remembered](QDialog* dialog) {
        auto* list = child<QListWidget>(dialog, "devices");
        QElapsedTimer clock;
        clock.start();
        while (!list->item(0)->text().contains("not found") && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        remembered = list->item(0)->text();
        dialog->reject();
    });
    EXPECT_EQ(TwainSelectSource(0), 0);
    EXPECT_TRUE(remembered.contains("gone:7"));
    EXPECT_TRUE(remembered.contains("not found"));
    EXPECT_EQ(SettingsStore::load().device, "gone:7");
}

} // namespace
