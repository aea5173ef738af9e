// The scanner dialog with SANE's test devices and the fault backend, on the offscreen platform.
#include "DialogDriver.h"
#include "ScanTestSupport.h"
#include "SettingsStore.h"

#include "twscan/twscan.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace twscan;
using namespace twscan::test;

namespace {

// The parts of the scanner dialog that a test reads.
struct ScannerDialog {
    // The widgets are found by object name, so renaming one in the dialog breaks every test here.
    // They belong to the dialog, and this struct must not outlive it; the tests therefore build it
    // inside the handler that receives the dialog.
    explicit ScannerDialog(QDialog* dialog)
        : list(dialog->findChild<QTreeWidget*>("devices")), summary(dialog->findChild<QLabel*>("summary")),
          busy(dialog->findChild<QProgressBar*>("busy")),
          refresh(dialog->findChild<QPushButton*>("refresh")) {
        EXPECT_TRUE(list && summary && busy && refresh);
    }

    // Entries may contain zero-width spaces, which let long device names wrap but would defeat a
    // plain search. They are removed from a copy of the text, so the list itself does not change.
    // The first entry containing the name is returned, or null if there is none.
    QTreeWidgetItem* item(const QString& deviceName) const {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).remove(QChar(0x200B)).contains(deviceName))
                return list->topLevelItem(i);
        return nullptr;
    }
    // The busy bar stands for the search. Qt reports a widget as visible only while its window is
    // shown too, so the answer means something only once the dialog is up.
    bool searching() const { return busy->isVisible(); }
    bool waitForTheSearch() const {
        return waitUntil([this] { return !searching(); });
    }
    // Every entry's text fits the list's width: nothing to scroll sideways for.
    void expectReadableWithoutScrollingSideways() const {
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QRect rect = list->visualItemRect(list->topLevelItem(i));
            const QFontMetrics metrics(list->font());
            // Measures the text wrapped at the row's real width, with ample height. A result wider
            // than the row means a word that cannot be broken; a taller one means lines that are
            // cut off.
            const QRect needed = metrics.boundingRect(QRect(0, 0, rect.width(), 10000), Qt::TextWordWrap,
                                                      list->topLevelItem(i)->text(0));
            EXPECT_LE(needed.width(), rect.width()) << list->topLevelItem(i)->text(0).toStdString();
            EXPECT_LE(needed.height(), rect.height()) << list->topLevelItem(i)->text(0).toStdString();
            EXPECT_LE(rect.right(), list->viewport()->width());
        }
    }

    QTreeWidget* list;
    QLabel* summary;
    QProgressBar* busy;
    QPushButton* refresh;
};

// The brackets matter: the fault backend's entry contains "virtual device" and must still count as
// a real scanner here.
bool isVirtualEntry(const QTreeWidgetItem* item) {
    return item->text(0).contains("(virtual scanner)");
}

TEST(SourceDialog, ListsEveryDeviceReadablyCountedWithTheVirtualScannerLast) {
    ScratchFolder folder;
    // The handler is set up before TwainSelectSource is called, because that call returns only
    // after the dialog has been closed, which the handler does at its end.
    whenDialogShows([](QDialog* dialog) {
        const ScannerDialog scanners(dialog);
        ASSERT_TRUE(scanners.waitForTheSearch());
        const QTreeWidgetItem* fault = scanners.item("orlfault:0");
        ASSERT_TRUE(fault);
        for (const char* part : {"Orl fault injector", "virtual device", "attached to this computer"})
            EXPECT_TRUE(fault->text(0).contains(part)) << part << " in " << fault->text(0).toStdString();
        ASSERT_TRUE(scanners.item("test:0"));
        EXPECT_TRUE(isVirtualEntry(scanners.item("test:0")));
        EXPECT_FALSE(isVirtualEntry(fault));
        const int count = scanners.list->topLevelItemCount();
        ASSERT_GE(count, 2);
        EXPECT_TRUE(isVirtualEntry(scanners.list->topLevelItem(count - 1)));
        // Comparing neighbours is enough to prove that the virtual entries form the tail of the
        // list. With real, virtual, real the check fails at i = 2.
        for (int i = 1; i < count; ++i)
            EXPECT_FALSE(isVirtualEntry(scanners.list->topLevelItem(i - 1)) &&
                         !isVirtualEntry(scanners.list->topLevelItem(i)))
                << "a real device after a virtual one at " << i;
        // Leaving the word open-ended lets it match both "1 scanner" and "2 scanners".
        EXPECT_TRUE(scanners.summary->text().contains(QString::number(count) + " scanner"))
            << scanners.summary->text().toStdString() << " for " << count << " entries";
        scanners.expectReadableWithoutScrollingSideways();
        dialog->reject();
    });
    EXPECT_EQ(TwainSelectSource(0), 0);
}

TEST(SourceDialog, ARememberedDeviceThatIsGoneIsShownMissingAndNotReplaced) {
    // The name is long on purpose: the same entry also tests the wrapping of text in the list.
    const std::string gone = "net:scanner-in-the-copy-room.example.org:epson2:libusb:001:004";
    ScratchFolder folder;
    folder.writeSettings("[scan]\ndevice=" + gone + "\n");
    whenDialogShows([&gone](QDialog* dialog) {
        const ScannerDialog scanners(dialog);
        ASSERT_TRUE(scanners.waitForTheSearch());
        QTreeWidgetItem* remembered = scanners.item(QString::fromStdString(gone));
        ASSERT_TRUE(remembered);
        EXPECT_EQ(scanners.list->currentItem(), remembered);
        EXPECT_TRUE(remembered->text(0).contains("not found")) << remembered->text(0).toStdString();
        // The missing device has a row of its own but is not counted as found: with three rows the
        // summary must say two.
        const int found = scanners.list->topLevelItemCount() - 1;
        EXPECT_TRUE(scanners.summary->text().contains(QString::number(found) + " scanner"))
            << scanners.summary->text().toStdString();
        EXPECT_TRUE(scanners.summary->text().contains("not found")) << scanners.summary->text().toStdString();
        scanners.expectReadableWithoutScrollingSideways();
        dialog->accept();
    });
    // The dialog is accepted with the missing device still selected, which counts as a choice (1,
    // against 0 for a rejected dialog), and its name stays in the settings.
    EXPECT_EQ(TwainSelectSource(0), 1);
    EXPECT_EQ(SettingsStore::load().device, gone);
}

// The fault backend's device stands for a network scanner that takes a while to find.
TEST(SourceDialog, AnswersAtOnceShowsDevicesAsFoundAndRefreshSearchesAgain) {
    ScratchFolder folder;
    // The delay leaves time to see the list half filled: test:0 has to appear while orlfault:0 is
    // still being looked for.
    setenv("ORLFAULT_NETWORK_DELAY_MS", "1500", 1);
    whenDialogShows([](QDialog* dialog) {
        const ScannerDialog scanners(dialog);
        EXPECT_TRUE(scanners.searching());
        EXPECT_FALSE(scanners.refresh->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return scanners.item("test:0"); }));
        EXPECT_FALSE(scanners.item("orlfault:0"));
        EXPECT_TRUE(scanners.searching());
        ASSERT_TRUE(scanners.waitForTheSearch());
        EXPECT_TRUE(scanners.item("orlfault:0"));
        EXPECT_TRUE(scanners.refresh->isEnabled());

        // Switched off: the next search no longer finds it.
        unsetenv("ORLFAULT_NETWORK_DELAY_MS");
        // The environment is changed before the click, so that the new search already sees it.
        setenv("ORLFAULT_ABSENT", "1", 1);
        scanners.refresh->click();
        // The search must show as running as soon as the click returns. Otherwise waitForTheSearch
        // would take the idle state before it for the end of the search, and the checks would read
        // the old list.
        EXPECT_TRUE(scanners.searching());
        ASSERT_TRUE(scanners.waitForTheSearch());
        EXPECT_FALSE(scanners.item("orlfault:0"));

        unsetenv("ORLFAULT_ABSENT");
        scanners.refresh->click();
        ASSERT_TRUE(scanners.waitForTheSearch());
        // The entry is looked up afresh, since the searches in between removed it from the list
        // and brought it back.
        QTreeWidgetItem* fault = scanners.item("orlfault:0");
        ASSERT_TRUE(fault);
        scanners.list->setCurrentItem(fault);
        dialog->accept();
    });
    EXPECT_EQ(TwainSelectSource(0), 1);
    // The handler clears these too, but a failed assertion makes it return early. Clearing them
    // here keeps the delay or the absence from reaching later tests.
    unsetenv("ORLFAULT_NETWORK_DELAY_MS");
    unsetenv("ORLFAULT_ABSENT");
    EXPECT_EQ(SettingsStore::load().device, "orlfault:0");
}

} // namespace
