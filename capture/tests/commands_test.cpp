// The document's commands: view commands, the clear command and the scanner's settings.
#include "Station.h"

#include "ImageView.h"
#include "ScanThread.h"
#include "SmallView.h"

#include <QKeyEvent>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class Commands : public StationTest {
protected:
    CSize PageViewSize() const { return Frame()->m_pImageView->GetTotalSize(); }
    // Sends the key press straight to the active view's widget, then turns the loop so that a
    // command it posts can run before the test looks.
    void Type(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(Frame()->GetActiveView()->GetClientWidget(), &press);
        QApplication::processEvents();
    }
};

TEST_F(Commands, TypedKeysReachTheirCommands) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{24, 800, 600, 200}});
    Scan();
    Command(ID_ACTUAL_SIZE);
    Type(Qt::Key_Plus, QStringLiteral("+"), Qt::ShiftModifier);
    // One step is a factor of 1.2: 800 x 600 becomes 960 x 720, and the underscore below takes it
    // back to 800.
    EXPECT_EQ(PageViewSize(), CSize(960, 720));
    Type(Qt::Key_Underscore, QStringLiteral("_"), Qt::ShiftModifier);
    EXPECT_EQ(PageViewSize().cx, 800);
    // A bare minus has to leave the size alone, whereas the underscore before it reduced the page.
    Type(Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(PageViewSize().cx, 800);

    // The answer has to be in place before the key is sent, because the modal box holds up Type
    // until something closes it.
    ModalAnswer answer(ModalAnswer::PressCancel);
    Type(Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_TRUE(answer.Texts().contains(QStringLiteral("确定清空所有图像？")));
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.jpg"}));
}

// The focus may sit on a child of the pane's widget, so an ancestor counts as well.
bool HoldsFocus(CWnd* pane) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == pane->GetWidget() || pane->GetWidget()->isAncestorOf(focus));
}

TEST_F(Commands, F6AndShiftF6MoveTheFocusBetweenStripAndPageView) {
    ASSERT_TRUE(Start());
    // Qt reports no focus widget while no window of the program is active, so the frame is
    // activated first.
    Frame()->GetWidget()->activateWindow();
    PumpUntil([&] { return Frame()->GetWidget()->isActiveWindow(); });
    CWnd* strip = Frame()->m_pSmallView;
    CWnd* page = Frame()->m_pImageView;
    // Each step starts where the one before ended. With two panes both directions lead to the
    // other one, which is why the table alternates for F6 and Shift+F6 alike.
    const struct {
        Qt::KeyboardModifiers modifiers;
        CWnd* pane;
    } steps[] = {{Qt::NoModifier, page}, {Qt::NoModifier, strip}, {Qt::ShiftModifier, page}, {Qt::ShiftModifier, strip}};
    for (const auto& step : steps) {
        Type(Qt::Key_F6, QString(), step.modifiers);
        PumpUntil([&] { return HoldsFocus(step.pane); });
        EXPECT_TRUE(HoldsFocus(step.pane));
        // The active view has to follow the focus, since Type sends the next key to it.
        EXPECT_EQ(Frame()->GetActiveView(), step.pane);
    }
}

TEST_F(Commands, EnlargeGrowsThePageAndReduceShrinksIt) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{24, 800, 600, 200}});
    Scan();
    Command(ID_ACTUAL_SIZE);
    const CSize actual = PageViewSize();
    EXPECT_EQ(actual, CSize(800, 600));
    Command(ID_ENLARGE);
    EXPECT_EQ(PageViewSize(), CSize(960, 720));
    Command(ID_REDUCE);
    // The first reduction undoes the enlargement and the second goes below actual size.
    Command(ID_REDUCE);
    EXPECT_LT(PageViewSize().cx, actual.cx);
    EXPECT_LT(PageViewSize().cy, actual.cy);
    Command(ID_FIT_WINDOW);
    CRect client;
    Frame()->m_pImageView->GetClientRect(&client);
    const CSize fitted = PageViewSize();
    // One side has to fill the window while the other may fall short, as the page keeps its
    // proportions; one pixel is allowed for rounding.
    EXPECT_TRUE(fitted.cx <= client.Width() && fitted.cy <= client.Height());
    EXPECT_TRUE(fitted.cx >= client.Width() - 1 || fitted.cy >= client.Height() - 1);
}

TEST_F(Commands, ClearAsksFirstAndCancelChangesNothing) {
    ASSERT_TRUE(Start());
    // The 24-bit page is stored as JPEG and the 1-bit page as TIFF, so the two pages cover both
    // file types.
    FakeScanner::Script({{24}, {1}});
    Scan();
    ModalAnswer answer(ModalAnswer::PressCancel);
    Command(ID_CLEAR_ALL);
    EXPECT_TRUE(answer.Texts().contains(QStringLiteral("确定清空所有图像？")));
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.jpg", "00002.tif"}));
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 2);
    EXPECT_FALSE(Pane(2).IsEmpty());
}

TEST_F(Commands, ClearDeletesThePagesTheStripShowsAndNothingElseAndTheNumberingGoesOn) {
    ASSERT_TRUE(Start());
    FakeScanner::Script({{24}, {1}});
    Scan();
    std::ofstream(DefaultScanFolder() / "notes.txt") << "x";
    // A filed document is not a page to clear.
    std::ofstream(DefaultScanFolder() / "00001-00002.PDF") << "x";
    fs::create_directories(DefaultScanFolder() / "kept");
    std::ofstream(DefaultScanFolder() / "kept" / "00009.jpg") << "x";
    // Under a page's name but never shown: a link and a folder.
    fs::create_symlink(DefaultScanFolder() / "notes.txt", DefaultScanFolder() / "00007.jpg");
    fs::create_directories(DefaultScanFolder() / "00008.tif");
    ModalAnswer answer(ModalAnswer::PressOk);
    Command(ID_CLEAR_ALL);
    EXPECT_EQ(Entries(DefaultScanFolder()),
              (std::vector<std::string>{"00001-00002.PDF", "00007.jpg", "00008.tif", "kept", "notes.txt"}));
    EXPECT_EQ(Entries(DefaultScanFolder() / "kept"), (std::vector<std::string>{"00009.jpg"}));
    EXPECT_TRUE(Frame()->m_pSmallView->GetPagePaths().empty());
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 0);
    EXPECT_TRUE(Pane(1).IsEmpty());
    EXPECT_TRUE(Pane(2).IsEmpty());
    // Clearing empties the lists but not the document's count, which stays at 2, and the next scan
    // goes on at 00003 instead of using a number again.
    EXPECT_EQ(Doc()->GetPageCount(), 2);

    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Frame()->m_pSmallView->GetPagePaths().size(), 1u);
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 1);
    EXPECT_TRUE(fs::exists(DefaultScanFolder() / "00003.jpg"));
}

TEST_F(Commands, ClearInAFolderOfTheOperatorsDeletesOnlyPageFiles) {
    const fs::path folder = Root() / "chosen";
    fs::create_directories(folder);
    ASSERT_TRUE(Start({folder.string()}));
    fs::create_directories(DefaultScanFolder());
    // This file has a page's name but lies in the default folder, which is not the one in use; it
    // would go if clearing looked in the wrong place.
    std::ofstream(DefaultScanFolder() / "00001.tif") << "default folder page";
    std::ofstream(folder / "contract.pdf") << "keep";
    FakeScanner::Script({{24}, {1}});
    Scan();
    ModalAnswer answer(ModalAnswer::PressOk);
    Command(ID_CLEAR_ALL);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"contract.pdf"}));
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.tif"}));
}

TEST_F(Commands, RefusedSettingsShowTheirMessageEveryTime) {
    ASSERT_TRUE(Start());
    // Two rounds show that a refusal is not remembered: the library is asked and the message shown
    // again.
    for (int i = 0; i < 2; ++i) {
        ModalAnswer answer(ModalAnswer::PressOk);
        Command(ID_SCAN_SETTINGS);
        EXPECT_TRUE(answer.Texts().contains(QStringLiteral("当前扫描仪可能不支持扫描设置")));
    }
    EXPECT_EQ(FakeScanner::settingsCalls, 2);
    EXPECT_EQ(Doc()->GetSettingsDone(), 0);

    FakeScanner::settingsResult = 1;
    // Closes a box that appears, so an unexpected message shows up in Seen instead of blocking the
    // test.
    ModalAnswer none([](QWidget* modal) { modal->close(); });
    Command(ID_SCAN_SETTINGS);
    EXPECT_FALSE(none.Seen());
    EXPECT_NE(Doc()->GetSettingsDone(), 0);
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(FakeScanner::useStoredSettings, 0);
}

} // namespace
