// A small single-document program written only against the class library: a maximised frame with
// menu, accelerators, toolbar, three-pane status bar and a two-pane splitter. Headless checks run
// offscreen; the same program runs again under Xvfb, typed at through XTEST, and leaves a
// screenshot (sdi_program_xvfb.png in the working folder).
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CDocument.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CImageList.h>
#include <classlib/CScrollView.h>
#include <classlib/CSingleDocTemplate.h>
#include <classlib/CSplitterWnd.h>
#include <classlib/CStatusBar.h>
#include <classlib/CToolBar.h>
#include <classlib/CToolTipCtrl.h>
#include <classlib/CWinApp.h>

#include "QtTestApplication.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

// Builds a single-document program from resources held in memory and drives it through window
// messages, key events and menu signals. loadResources fills the module state, the application
// object then creates document, frame and two views through its template, and the tests read the
// counters that commands raise in the document. One program serves the whole suite, so counters,
// pane widths and window state carry over from test to test, and a test that changes the layout
// puts it back. The last test starts the same executable again under an X server and checks the
// screenshot it leaves.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_TOOLBAR = 131;
// A command's number is also its string id, so menu item, accelerator, toolbar button, status
// prompt and tooltip all meet through one value.
constexpr UINT ID_SCAN = 32771;
constexpr UINT ID_ENLARGE = 32784;
constexpr UINT ID_REDUCE = 32785;
constexpr UINT ID_INDICATOR_INFO = 61446;
constexpr UINT ID_INDICATOR_PATH = 61447;
// Width in pixels that the left pane is created with; the splitter test expects it unchanged after
// a resize.
constexpr int kStripWidth = 140;

// Encodes into a byte array through QBuffer, so the icons need no files on disk.
std::vector<BYTE> iconPng(QColor colour) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Has to run before InitInstance, because the template and the frame look their resources up by
// these ids. The string table is replaced as a whole, while menus, accelerators, toolbars and
// icons are set id by id.
void loadResources() {
    OrlModuleResources& resources = AfxGetModuleState()->m_resources;
    // The first string holds seven fields split by newlines. Here the window title is "SdiTest",
    // the name for new files "Sdi", the type id "Sdi.Document" and the type name "Sdi Document";
    // the document name and both filter fields are empty.
    resources.strings = {{IDR_MAINFRAME, u"SdiTest\n\nSdi\n\n\nSdi.Document\nSdi Document"},
                         {AFX_IDS_APP_TITLE, u"SdiTest"},
                         {ID_SCAN, u"扫描"},
                         {ID_ENLARGE, u"放大"},
                         {ID_REDUCE, u"缩小"},
                         {ID_INDICATOR_INFO, u" "},
                         {ID_INDICATOR_PATH, u" "}};
    // The menu test picks entries by position: 0 is the scan command, 1 the separator and 2 the
    // exit command. The exit command has no entry in the string table, which that test uses to see
    // an empty prompt.
    OrlMenuItem file{MF_POPUP,
                     0,
                     u"文件(&F)",
                     {{MF_STRING, ID_SCAN, u"扫描(&S)", {}},
                      {MF_SEPARATOR, 0, u"", {}},
                      {MF_STRING, ID_APP_EXIT, u"退出(&X)", {}}}};
    OrlMenuItem image{MF_POPUP,
                      0,
                      u"图像(&I)",
                      {{MF_STRING, ID_ENLARGE, u"放大(&+)", {}}, {MF_STRING, ID_REDUCE, u"缩小(&-)", {}}}};
    OrlMenuItem view{MF_POPUP,
                     0,
                     u"查看(&V)",
                     {{MF_STRING, ID_VIEW_TOOLBAR, u"工具栏(&T)", {}},
                      {MF_STRING, ID_VIEW_STATUS_BAR, u"状态栏(&S)", {}}}};
    resources.menus[IDR_MAINFRAME] = OrlMenuResource{{file, image, view}};
    // Entries with FVIRTKEY match a key together with its modifiers; those without it match the
    // typed character. So '+' and '_' work however the keyboard produces them, and a plain '-'
    // matches nothing.
    resources.accelerators[IDR_MAINFRAME] = {
        {FVIRTKEY | FCONTROL, 'S', ID_SCAN}, {0, '+', ID_ENLARGE},          {0, '_', ID_REDUCE},
        {FVIRTKEY, VK_F6, ID_NEXT_PANE},      {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE}};
    // The separator takes a place of its own, so the bar has four items and ID_REDUCE is at index
    // 3, not 2.
    resources.toolbars[IDR_TOOLBAR] =
        OrlToolBarResource{32, 32, {ID_SCAN, ID_SEPARATOR, ID_ENLARGE, ID_REDUCE}, {}};
    resources.icons[154] = OrlIconResource{iconPng(Qt::darkGreen)};
    resources.icons[155] = OrlIconResource{iconPng(Qt::darkBlue)};
    resources.icons[156] = OrlIconResource{iconPng(Qt::darkRed)};
}

} // namespace

// End point of the commands: the handlers only count, so a test can tell exactly how often a
// command got through the frame and view to the document. The dynamic creation macros let the
// template make the object from its runtime class.
class CSdiDoc : public CDocument {
    DECLARE_DYNCREATE(CSdiDoc)
public:
    int m_nScans = 0;
    int m_nEnlarged = 0;
    int m_nReduced = 0;

protected:
    void OnScan() { ++m_nScans; }
    void OnEnlarge() { ++m_nEnlarged; }
    void OnReduce() { ++m_nReduced; }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CSdiDoc, CDocument)
BEGIN_MESSAGE_MAP(CSdiDoc, CDocument)
ON_COMMAND(ID_SCAN, OnScan)
ON_COMMAND(ID_ENLARGE, OnEnlarge)
ON_COMMAND(ID_REDUCE, OnReduce)
END_MESSAGE_MAP()

// Paints a light grey page with a frame, so that the screenshot shows both panes.
class CSdiView : public CScrollView {
    DECLARE_DYNCREATE(CSdiView)
protected:
    CSdiView() = default;
    void OnInitialUpdate() override {
        CScrollView::OnInitialUpdate();
        // The content size of 100 by 100 covers the rectangle that OnDraw draws, which ends at 90.
        SetScrollSizes(MM_TEXT, CSize(100, 100));
    }
    void OnDraw(CDC* pDC) override {
        CRect client;
        GetClientRect(client);
        // The fill takes the size of the client area rather than of the content, so a pane larger
        // than 100 by 100 is grey up to its edges.
        pDC->FillSolidRect(client, RGB(212, 208, 200));
        pDC->Rectangle(10, 10, 90, 90);
    }
};

IMPLEMENT_DYNCREATE(CSdiView, CScrollView)

class CSdiFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSdiFrame)
public:
    // Separate from the toolbar's own tips: it shows only what it learns from the messages relayed
    // in PreTranslateMessage.
    CToolTipCtrl m_tooltip;
    CSplitterWnd m_wndSplitter;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    // Runs while the base class handles the frame's creation, so the panes exist before OnCreate
    // goes on to the bars. Returning FALSE makes that creation fail.
    BOOL OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) override {
        if (!m_wndSplitter.CreateStatic(this, 1, 2))
            return FALSE;
        // Row and column decide where a pane goes, not the order of creation. The 0 given for the
        // right pane is not its final width, since the last column takes what the left one leaves
        // over.
        if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CSdiView), CSize(0, 0), pContext) ||
            !m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CSdiView), CSize(kStripWidth, 0), pContext))
            return FALSE;
        m_wndSplitter.RecalcLayout();
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Relayed before the base class, which may consume the message as an accelerator; after
        // it, the tooltip could miss messages.
        m_tooltip.RelayEvent(pMsg);
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    // The order matters: the base class comes first, then the bars, then docking, and the tooltip
    // areas last, because they are read from the finished buttons. A result of -1 abandons the
    // window.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                       CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
            !m_wndToolBar.LoadToolBar(IDR_TOOLBAR))
            return -1;
        // ID_SEPARATOR in first place makes pane 0 the message pane, where the ready text and the
        // command prompts appear. The other two panes start with the blank strings of their ids.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_INFO, ID_INDICATOR_PATH};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3))
            return -1;
        // Widths are in pixels, and the status bar tests measure the labels against them.
        m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_POPOUT, 150);
        m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_INFO, SBPS_POPOUT, 300);
        m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_PATH, SBPS_POPOUT, 200);
        // Both the bar and the frame have to allow docking before DockControlBar can place the one
        // in the other.
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        m_wndToolBar.GetToolBarCtrl().SetButtonWidth(32, 32);
        CImageList images;
        // Made for two images with a growth step of two, which the third icon below needs.
        images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 2);
        images.SetBkColor(RGB(192, 192, 192));
        // Images go to the buttons in order, passing over the separator: 156 (dark red) to scan,
        // 154 (dark green) to enlarge and 155 (dark blue) to reduce.
        for (UINT icon : {156u, 154u, 155u})
            images.Add(AfxGetApp()->LoadIcon(icon));
        m_wndToolBar.GetToolBarCtrl().SetImageList(&images);
        // The toolbar goes on using the list, so the local object gives up its handle here;
        // otherwise its destructor would destroy the images at the end of this method.
        images.Detach();
        EnableToolTips(TRUE);
        m_tooltip.Create(this);
        m_tooltip.Activate(TRUE);
        // Registers one area for each item, with ids from 1 to 4. The rectangles are read once, so
        // they describe the layout at this moment and do not follow later changes of the buttons.
        for (int i = 0; i < m_wndToolBar.GetToolBarCtrl().GetButtonCount(); ++i) {
            CRect rect;
            m_wndToolBar.GetItemRect(i, rect);
            CString tip;
            // The separator's id is 0, so its tip stays empty, but it is still registered and the
            // tool ids keep step with the button indexes.
            if (UINT id = m_wndToolBar.GetItemID(i))
                tip.LoadString(id);
            m_tooltip.AddTool(&m_wndToolBar, tip, rect, static_cast<UINT_PTR>(i + 1));
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CSdiFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CSdiFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CSdiApp : public CWinApp {
public:
    // The registry key is set before the profile settings are loaded, since it decides where they
    // are read from. The template is handed to the application, which owns it from then on.
    BOOL InitInstance() override {
        SetRegistryKey(u"Local AppWizard-Generated Applications");
        LoadStdProfileSettings(4);
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSdiDoc), RUNTIME_CLASS(CSdiFrame),
                                              RUNTIME_CLASS(CSdiView)));
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo);
        // With no file named on the command line this opens a new document, and the template
        // creates document, frame and views. m_pMainWnd can be used only after it has succeeded.
        if (!ProcessShellCommand(cmdInfo))
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
        m_pMainWnd->UpdateWindow();
        // Set last so that it replaces the caption the framework made from the document; the first
        // test compares the whole text.
        m_pMainWnd->SetWindowText(u"Tolvane");
        return TRUE;
    }
};

// Constructed before main runs, as the library expects of its one application object; AfxGetApp in
// the frame's OnCreate leads here.
CSdiApp theApp;

class SdiProgram : public ::testing::Test {
protected:
    // Runs once for the suite. The settings folder is redirected before the application object
    // exists, so that the program's profile does not touch the user's own, and the resources are
    // in place before InitInstance needs them.
    static void SetUpTestSuite() {
        qputenv("XDG_CONFIG_HOME", QDir::temp().filePath("classlib_sdi_config").toUtf8());
        testApplication();
        loadResources();
        static char name[] = "sdi";
        // Static, so that the pointers stay valid after this method has returned.
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
        ASSERT_TRUE(theApp.InitInstance());
        // A condition that is never true makes this a plain run of the event loop for 200 ms, in
        // which show, layout and paint events are handled.
        spinUntil([] { return false; }, 200);
    }
    static CSdiFrame* Frame() { return static_cast<CSdiFrame*>(AfxGetMainWnd()); }
    static CSdiDoc* Doc() { return static_cast<CSdiDoc*>(Frame()->GetActiveDocument()); }
    // Sends a key press without a release straight to the active view's client widget, so the keys
    // follow the active pane. The text carries the character that entries without FVIRTKEY are
    // matched against.
    static void Type(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = Frame()->GetActiveView()->GetClientWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(SdiProgram, StartsWithItsDocumentPanesAndCaption) {
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Frame()->GetActiveView(), Frame()->m_wndSplitter.GetPane(0, 0));
    CString caption;
    Frame()->GetWindowText(caption);
    EXPECT_EQ(caption, u"Tolvane");
    EXPECT_TRUE(Frame()->GetWidget()->isMaximized() || Frame()->GetWidget()->isVisible());
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"就绪");
}

TEST_F(SdiProgram, CommandsReachTheDocumentWhenTheViewHasNoHandler) {
    int before = Doc()->m_nScans;
    Frame()->SendMessage(WM_COMMAND, ID_SCAN);
    EXPECT_EQ(Doc()->m_nScans, before + 1);
    // BN_CLICKED is 0, so the packed value equals the bare id: a menu command and a button click
    // arrive alike.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENLARGE, BN_CLICKED), 0);
    // An absolute count, not a difference: the document is shared, so no test that enlarges may
    // run before this one.
    EXPECT_EQ(Doc()->m_nEnlarged, 1);
}

TEST_F(SdiProgram, TypedPlusAndUnderscoreTriggerTheirAcceleratorsButMinusDoesNot) {
    int enlarged = Doc()->m_nEnlarged;
    int reduced = Doc()->m_nReduced;
    int scans = Doc()->m_nScans;
    Type(Qt::Key_Plus, "+", Qt::ShiftModifier);
    Type(Qt::Key_Underscore, "_", Qt::ShiftModifier);
    Type(Qt::Key_Minus, "-");
    Type(Qt::Key_Equal, "=");
    // Ctrl+S produces the control character 0x13 instead of 's', so this entry has to match by key
    // and modifier. The plain 's' that follows must leave the count alone.
    Type(Qt::Key_S, "\x13", Qt::ControlModifier);
    Type(Qt::Key_S, "s");
    EXPECT_EQ(Doc()->m_nEnlarged, enlarged + 1);
    EXPECT_EQ(Doc()->m_nReduced, reduced + 1);
    EXPECT_EQ(Doc()->m_nScans, scans + 1);
}

TEST_F(SdiProgram, SplitterLeftPaneHasItsInitialWidthAndTheRightPaneTheRest) {
    CWnd* left = Frame()->m_wndSplitter.GetPane(0, 0);
    CWnd* right = Frame()->m_wndSplitter.GetPane(0, 1);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    QWidget* splitter = Frame()->m_wndSplitter.GetWidget();
    auto check = [&] {
        EXPECT_EQ(left->GetWidget()->width(), kStripWidth);
        // QRect::right() is left plus width minus one, so a pane that touches the edge of a 640
        // pixel splitter ends at 639.
        EXPECT_EQ(right->GetWidget()->geometry().right(), splitter->width() - 1);
        EXPECT_GT(right->GetWidget()->width(), splitter->width() / 2);
    };
    check();
    // Leaves the maximised state first, so that the size given to MoveWindow takes effect. The end
    // of the test maximises the frame again for the tests that follow.
    Frame()->GetWidget()->showNormal();
    Frame()->MoveWindow(0, 0, 640, 480);
    spinUntil([] { return false; }, 100);
    check();
    Frame()->ShowWindow(SW_SHOWMAXIMIZED);
    spinUntil([] { return false; }, 100);
}

TEST_F(SdiProgram, StatusPanesTakeTheirPixelWidthsAndPaneTextShowsAtOnce) {
    QList<QLabel*> panes = Frame()->m_wndStatusBar.GetWidget()->findChildren<QLabel*>();
    ASSERT_GE(panes.size(), 3);
    EXPECT_EQ(panes[0]->width(), 150);
    EXPECT_EQ(panes[1]->width(), 300);
    EXPECT_EQ(panes[2]->width(), 200);

    // Counts the paint events that reach the label; returning false lets the label handle them as
    // usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    panes[1]->installEventFilter(&counter);
    // No event loop runs between these calls, so a paint can come only from SetPaneText itself:
    // FALSE leaves it for later, TRUE carries it out before returning.
    Frame()->m_wndStatusBar.SetPaneText(1, u"图像信息", FALSE);
    EXPECT_EQ(counter.paints, 0);
    Frame()->m_wndStatusBar.SetPaneText(1, u"图像信息:宽度:800", TRUE);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(panes[1]->text(), QString::fromUtf16(u"图像信息:宽度:800"));
    // Panes are numbered from 0 to 2, so index 3 is refused.
    EXPECT_FALSE(Frame()->m_wndStatusBar.SetPaneText(3, u"x"));
}

TEST_F(SdiProgram, PanesThatDoNotFitAreClippedAndNeverWidenTheWindow) {
    CStatusBar& bar = Frame()->m_wndStatusBar;
    // The panes now ask for 150 + 300 + 2000 = 2450 pixels in a window that will be 640 wide.
    bar.SetPaneInfo(2, ID_INDICATOR_PATH, SBPS_POPOUT, 2000);
    Frame()->GetWidget()->showNormal();
    Frame()->MoveWindow(0, 0, 640, 480);
    spinUntil([] { return false; }, 100);

    EXPECT_EQ(Frame()->GetWidget()->width(), 640);
    EXPECT_LE(Frame()->GetWidget()->minimumSizeHint().width(), 640);
    QList<QLabel*> panes = bar.GetWidget()->findChildren<QLabel*>();
    ASSERT_GE(panes.size(), 3);
    EXPECT_EQ(panes[1]->width(), 300);
    EXPECT_EQ(panes[2]->width(), 2000);
    CRect path;
    bar.GetItemRect(2, &path);
    // The last pane begins inside the bar and ends beyond it: it keeps its full width and is cut
    // off, not shrunk.
    EXPECT_LT(path.left, bar.GetWidget()->width());
    EXPECT_GT(path.right, bar.GetWidget()->width());

    // Puts back the width that the frame set in OnCreate, as the bar is shared with the other
    // tests.
    bar.SetPaneInfo(2, ID_INDICATOR_PATH, SBPS_POPOUT, 200);
    Frame()->ShowWindow(SW_SHOWMAXIMIZED);
    spinUntil([] { return false; }, 100);
}

TEST_F(SdiProgram, MenuPromptShowsInPaneZeroWhileHighlightedThenTheReadyText) {
    QMenu* fileMenu = Frame()->GetWidget()->findChildren<QMenu*>().value(0);
    ASSERT_NE(fileMenu, nullptr);
    QAction* scan = fileMenu->actions().value(0);
    // Emitting the menu's signals directly stands for the mouse, so the menu never has to open.
    emit fileMenu->hovered(scan);
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"扫描");
    emit fileMenu->hovered(fileMenu->actions().value(2));
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"");
    emit fileMenu->aboutToHide();
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"就绪");

    int scans = Doc()->m_nScans;
    scan->trigger();
    // Waits instead of checking at once, so the command may also arrive through the event loop.
    EXPECT_TRUE(spinUntil([&] { return Doc()->m_nScans == scans + 1; }));

    // Fly-by: a hovered toolbar button shows its prompt until the mouse leaves the bar.
    auto* toolBar = static_cast<QToolBar*>(Frame()->m_wndToolBar.GetWidget());
    emit toolBar->actions().value(3)->hovered();
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"缩小");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(toolBar, &leave);
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), u"就绪");
}

TEST_F(SdiProgram, TooltipsComeFromTheStringTable) {
    CToolBar& bar = Frame()->m_wndToolBar;
    ASSERT_EQ(bar.GetCount(), 4);
    ASSERT_EQ(Frame()->m_tooltip.GetToolCount(), 4);
    const char16_t* expected[] = {u"扫描", u"", u"放大", u"缩小"};
    for (int i = 0; i < 4; ++i) {
        CString tip;
        Frame()->m_tooltip.GetText(tip, &bar, static_cast<UINT_PTR>(i + 1));
        EXPECT_EQ(tip, expected[i]) << "button " << i;
    }
    CRect scanRect;
    bar.GetItemRect(0, scanRect);
    EXPECT_GT(scanRect.Width(), 0);
    // A hand-made mouse move over the middle of the scan button; lParam packs x in the low word
    // and y in the high word, relative to the bar.
    MSG move{bar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(scanRect.CenterPoint().x, scanRect.CenterPoint().y),
             0,          {0, 0}};
    Frame()->m_tooltip.RelayEvent(&move);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf16(u"扫描"));
    CRect separatorRect;
    bar.GetItemRect(1, separatorRect);
    move.lParam = MAKELPARAM(separatorRect.CenterPoint().x, separatorRect.CenterPoint().y);
    Frame()->m_tooltip.RelayEvent(&move);
    // The separator's tip is empty, so moving there takes the shown tip away. Qt may hide it with
    // a delay, hence the wait.
    EXPECT_TRUE(spinUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(SdiProgram, ViewCommandsHideAndShowTheBars) {
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(Frame()->m_wndStatusBar.IsWindowVisible());
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(Frame()->m_wndStatusBar.IsWindowVisible());
}

namespace {

// Titles are compared with their '&' included, and null is returned when no menu has that title.
QMenu* MenuTitled(QWidget* frame, const QString& title) {
    for (QAction* action : static_cast<QMainWindow*>(frame)->menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// The check marks of the bars' two commands, as the menu shows them when it opens.
std::pair<bool, bool> BarChecks(QMenu* menu) {
    // popup returns at once, unlike exec, so the marks can be read while the menu is open.
    menu->popup(QPoint(0, 0));
    std::pair<bool, bool> checks;
    for (QAction* action : menu->actions()) {
        if (action->data().toUInt() == ID_VIEW_TOOLBAR)
            checks.first = action->isCheckable() && action->isChecked();
        if (action->data().toUInt() == ID_VIEW_STATUS_BAR)
            checks.second = action->isCheckable() && action->isChecked();
    }
    menu->hide();
    return checks;
}

// The focus may sit on a child such as a scroll area's viewport, so descendants count too. With no
// active window there is no focus widget and the answer is false.
bool HoldsFocus(CWnd* pane) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == pane->GetWidget() || pane->GetWidget()->isAncestorOf(focus));
}

} // namespace

TEST_F(SdiProgram, ViewMenuChecksEachVisibleBar) {
    QMenu* menu = MenuTitled(Frame()->GetWidget(), QStringLiteral("查看(&V)"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(BarChecks(menu), std::make_pair(true, true));
    // Each step toggles one bar and the marks build on the step before: toolbar off, status bar
    // off, toolbar on, status bar on. The last step leaves both visible again.
    const struct {
        UINT command;
        std::pair<bool, bool> checks;
    } steps[] = {
        {ID_VIEW_TOOLBAR, {false, true}},
        {ID_VIEW_STATUS_BAR, {false, false}},
        {ID_VIEW_TOOLBAR, {true, false}},
        {ID_VIEW_STATUS_BAR, {true, true}},
    };
    for (const auto& step : steps) {
        Frame()->SendMessage(WM_COMMAND, step.command);
        EXPECT_EQ(BarChecks(menu), step.checks) << "after command " << step.command;
    }
}

TEST_F(SdiProgram, F6AndShiftF6MoveTheFocusBetweenThePanes) {
    CWnd* left = Frame()->m_wndSplitter.GetPane(0, 0);
    CWnd* right = Frame()->m_wndSplitter.GetPane(0, 1);
    ASSERT_EQ(Frame()->GetActiveView(), left);
    Frame()->GetWidget()->activateWindow();
    // Qt reports a focus widget only for an active window, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(spinUntil([] { return Frame()->GetWidget()->isActiveWindow(); }));
    const struct {
        Qt::KeyboardModifiers modifiers;
        CWnd* pane;
    } steps[] = {
        {Qt::NoModifier, right}, {Qt::NoModifier, left}, {Qt::ShiftModifier, right}, {Qt::ShiftModifier, left}};
    // With two panes both directions wrap round: right, left, right, left. The last step ends
    // where the test began, so the left view is active again for later tests.
    for (const auto& step : steps) {
        Type(Qt::Key_F6, QString(), step.modifiers);
        EXPECT_EQ(Frame()->GetActiveView(), step.pane);
        EXPECT_TRUE(spinUntil([&] { return HoldsFocus(step.pane); }));
    }
}

namespace {

// Runs a tool while the event loop goes on, so that the program answers the X server meanwhile.
bool runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // Gives up after 20 seconds; the QProcess destructor then ends a tool that is still running.
    if (!spinUntil([&] { return tool.state() == QProcess::NotRunning; }, 20000))
        return false;
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Inside Xvfb: focus the frame, type at it through XTEST, and photograph the screen.
void typeThroughXtestAndPhotograph() {
    auto* frame = static_cast<CSdiFrame*>(AfxGetMainWnd());
    auto* doc = static_cast<CSdiDoc*>(frame->GetActiveDocument());
    spinUntil([] { return false; }, 500);
    QString window = QString::number(frame->GetWidget()->winId());
    ASSERT_TRUE(runTool("xdotool", {"windowfocus", "--sync", window}));
    int scans = doc->m_nScans;
    int enlarged = doc->m_nEnlarged;
    int reduced = doc->m_nReduced;
    ASSERT_TRUE(runTool("xdotool", {"key", "ctrl+s", "plus", "underscore", "minus"}));
    // Only scan and reduce are waited for: the underscore is typed after the plus, so the enlarge
    // count can be checked straight afterwards.
    EXPECT_TRUE(spinUntil([&] { return doc->m_nScans == scans + 1 && doc->m_nReduced == reduced + 1; }));
    EXPECT_EQ(doc->m_nEnlarged, enlarged + 1);
    // Leaves time for the minus typed last to arrive, then checks that it did not count as a
    // second reduce.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(doc->m_nReduced, reduced + 1);
    ASSERT_TRUE(runTool("import", {"-window", "root", QDir::current().filePath("sdi_program_xvfb.png")}));
}

} // namespace

TEST_F(SdiProgram, RunsUnderAnXServerTypedAtThroughXtest) {
    // The variable marks the inner run. Without this branch the child would start another child
    // instead of typing.
    if (qEnvironmentVariableIsSet("ORL_SDI_UNDER_X")) {
        typeThroughXtestAndPhotograph();
        return;
    }
    for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORL_SDI_UNDER_X", "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The -a option picks a free display number, and the filter limits the child to this one test.
    child.start("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", QCoreApplication::applicationFilePath(),
                             "--gtest_filter=SdiProgram.RunsUnderAnXServerTypedAtThroughXtest"});
    ASSERT_TRUE(child.waitForFinished(120000));
    // The child's exit code carries its test result, and its merged output is shown when it fails.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_TRUE(QFileInfo(QDir::current().filePath("sdi_program_xvfb.png")).size() > 0);
}
