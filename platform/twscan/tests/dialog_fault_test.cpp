// The settings dialog over a driver that hangs or crashes in its preview or while an option is set: the
// window keeps answering, Cancel closes it at once, the operator is told when the helper had to be ended,
// and the next scan starts a fresh helper. The program itself never loads SANE.
#include "DialogDriver.h"
#include "FaultBackend.h"
#include "NoticeWatch.h"
#include "OptionControl.h"
#include "PreviewArea.h"
#include "ScanSession.h"
#include "ScanTestSupport.h"

#include "twscan/twscan.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <thread>

using namespace twscan;
using namespace twscan::test;

namespace {

struct PreviewFaultCase {
    const char* name;
    const char* fault;
    int stallSeconds;
    bool operatorCancels; // after a second of waiting
    const char* noticeWord; // nullptr: the operator is not told
};

void PrintTo(const PreviewFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewFault : public testing::TestWithParam<PreviewFaultCase> {};

bool programMapsSane() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libsane") != std::string::npos)
            return true;
    return false;
}

// After a dialog over a broken driver: the operator told once when `noticeWord` is given (nothing
// otherwise), no helper left, and a scan that starts a fresh one works.
void expectToldAndNextScanWorks(const char* noticeWord, const ScratchFolder& folder) {
    const QStringList notices = takeNotices();
    if (noticeWord) {
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(noticeWord, Qt::CaseInsensitive)) << notices[0].toStdString();
    } else {
        EXPECT_TRUE(notices.isEmpty());
    }
    EXPECT_TRUE(waitUntil([] { return helperProcesses().empty(); }));

    for (const char* name : {"ORLFAULT_FAULT", "ORLFAULT_AT", "ORLFAULT_PAGES"})
        unsetenv(name);
    ScanSession& session = ScanSession::instance();
    ASSERT_TRUE(session.start());
    auto record = scanRecord(folder.pagePath(1));
    EXPECT_TRUE(session.scanPage(record.data()));
    session.end();
    unsetenv("ORLFAULT_BED");
    EXPECT_TRUE(readTiffPage(folder.pagePath(1)).ok);
    EXPECT_FALSE(programMapsSane());
}

TEST_P(PreviewFault, TheWindowKeepsAnsweringAndTheNextScanWorks) {
    const PreviewFaultCase& c = GetParam();
    FaultEnvironment environment(c.fault, "read", 0);
    setenv("ORLFAULT_BED", "1", 1); // a bed to preview
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nsource=flatbed\nmode=grey\nresolution=60\nstall-seconds=" +
                         std::to_string(c.stallSeconds) + "\n");
    takeNotices();
    int ticks = 0;
    bool busyShown = false;
    QElapsedTimer sinceCancel;
    whenDialogShows([&](QDialog* dialog) {
        auto* button = child<QPushButton>(dialog, "previewButton");
        ASSERT_TRUE(button->isEnabled());
        QTimer::singleShot(0, button, &QPushButton::click);
        // The dialog's own event loop runs while the preview waits on the device.
        auto* tick = new QTimer(dialog);
        QObject::connect(tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick->start(50);
        if (c.operatorCancels)
            QTimer::singleShot(1000, dialog, [&, dialog] {
                busyShown = child<QProgressBar>(dialog, "previewBusy")->isVisible();
                sinceCancel.start();
                dialog->reject();
            });
    });
    EXPECT_EQ(TwainSetUI(), 1);
    if (c.operatorCancels) {
        EXPECT_LT(sinceCancel.elapsed(), 2000); // without waiting for the driver, nor the 3 s a cancel is given
        EXPECT_TRUE(busyShown);
    }
    if (std::string(c.fault) == "hang") {
        EXPECT_GE(ticks, 10);
    }
    expectToldAndNextScanWorks(c.noticeWord, folder);
}

INSTANTIATE_TEST_SUITE_P(Faults, PreviewFault,
                         testing::Values(PreviewFaultCase{"hangCancelled", "hang", 60, true, nullptr},
                                         PreviewFaultCase{"hangEnded", "hang", 2, false, "responding"},
                                         PreviewFaultCase{"crash", "crash", 60, false, "driver"}),
                         [](const testing::TestParamInfo<PreviewFaultCase>& info) {
                             return std::string(info.param.name);
                         });

// An option the driver breaks on while it is set: the window keeps answering; after a moment only
// Cancel is offered, and it closes the dialog at once.
class ChangeFault : public testing::TestWithParam<PreviewFaultCase> {};

TEST_P(ChangeFault, TheWindowKeepsAnsweringAndTheNextScanWorks) {
    const PreviewFaultCase& c = GetParam();
    FaultEnvironment environment(c.fault, "back-grey", 0);
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=orlfault:0\nmode=grey\nresolution=60\nstall-seconds=" +
                         std::to_string(c.stallSeconds) + "\n");
    takeNotices();
    bool onlyCancelOffered = false;
    QElapsedTimer sinceCancel;
    whenDialogShows([&](QDialog* dialog) {
        auto* more = child<QCheckBox>(dialog, "moreOptions");
        more->setChecked(true);
        if (c.operatorCancels) {
            auto* poll = new QTimer(dialog);
            QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, more, poll] {
                if (more->isEnabled())
                    return;
                poll->stop();
                onlyCancelOffered = true;
                sinceCancel.start();
                dialog->reject();
            });
            poll->start(50);
        }
        child<OptionControl>(dialog, "back-grey")->findChild<QDoubleSpinBox*>()->setValue(10);
    });
    EXPECT_EQ(TwainSetUI(), 1);
    if (c.operatorCancels) {
        EXPECT_TRUE(onlyCancelOffered);
        EXPECT_LT(sinceCancel.elapsed(), 2000);
    }
    expectToldAndNextScanWorks(c.noticeWord, folder);
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangeFault,
                         testing::Values(PreviewFaultCase{"hangCancelled", "hang", 60, true, nullptr},
                                         PreviewFaultCase{"crash", "crash", 60, false, "driver"}),
                         [](const testing::TestParamInfo<PreviewFaultCase>& info) {
                             return std::string(info.param.name);
                         });

// Both dialogs and a preview on SANE's test device, all through the helper.
TEST(DialogProcess, NeverLoadsSane) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings("mode=colour\nresolution=50"));
    whenDialogShows([](QDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(TwainSelectSource(0), 0);
    bool previewed = false;
    whenDialogShows([&previewed](QDialog* dialog) {
        auto* button = child<QPushButton>(dialog, "previewButton");
        QTimer::singleShot(0, button, &QPushButton::click);
        // Looked at from the dialog's own event loop, which runs while the preview is waited for.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [&previewed, dialog] {
            previewed = child<PreviewArea>(dialog, "preview")->hasImage();
            if (previewed)
                dialog->accept();
        });
        poll->start(20);
        QTimer::singleShot(20000, dialog, &QDialog::reject);
    });
    EXPECT_EQ(TwainSetUI(), 1);
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(programMapsSane());
}

} // namespace
