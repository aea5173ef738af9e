// Dialogs from templates: control placement in dialog units, the ways a modal dialog ends, data
// exchange; the folder browser; message boxes.
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CDialog.h>
#include <classlib/CEdit.h>
#include <classlib/CWinApp.h>
#include <classlib/WinShellBrowse.h>

#include "QtTestApplication.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr UINT IDD_WORKFOLDER = 130;
constexpr UINT IDC_PATH = 1000;
constexpr UINT IDC_BROWSE = 1004;
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Puts the template where CFolderDialog will look for it by number, so it must run before the
// first DoModal. The rectangles are left, top, right and bottom edges in dialog units, not pixels.
// No button has the default style, which two tests rely on, and the "#128" label refers to the
// icon stored at the end.
void loadDialogTemplate() {
    AfxGetModuleState()->m_resources.dialogs[IDD_WORKFOLDER] = OrlDialogResource{
        u"设置路径",
        RECT{0, 0, 199, 45},
        kDialogStyle,
        0,
        u"宋体",
        12,
        {{u"STATIC", u"工作路径", static_cast<UINT>(-1), RECT{1, 11, 34, 19}, SS_LEFT, 0},
         {u"EDIT", u"", IDC_PATH, RECT{36, 11, 167, 23}, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
         {u"BUTTON", u"确定(&O)", IDOK, RECT{38, 28, 88, 42}, BS_PUSHBUTTON | WS_TABSTOP, 0},
         {u"BUTTON", u"取消(&C)", IDCANCEL, RECT{111, 29, 161, 43}, BS_PUSHBUTTON | WS_TABSTOP, 0},
         {u"BUTTON", u"...", IDC_BROWSE, RECT{173, 11, 193, 25}, BS_PUSHBUTTON | WS_TABSTOP, 0},
         {u"STATIC", u"#128", static_cast<UINT>(-1), RECT{180, 30, 200, 50}, SS_ICON, 0}}};
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    QByteArray png;
    // The buffer writes into `png`, so the image is encoded in memory and its bytes are then
    // copied into the resource.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    AfxGetModuleState()->m_resources.icons[128] = OrlIconResource{std::vector<BYTE>(png.begin(), png.end())};
}

// Runs `action` on the dialog once it is showing.
void whenModalShows(std::function<void(QWidget*)> action) {
    // DoModal blocks its caller, so the action is set up beforehand and runs from the dialog's own
    // event loop. The timer is on the heap because this function returns long before it fires, and
    // it looks every 10 ms until a modal window is visible.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            // Stopped before the action runs: deleteLater takes effect only later, and an action
            // that handles events could otherwise be started again.
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(10);
}

// The text is compared as stored, with the "&" of the shortcut, so callers must pass "确定(&O)" in
// full. Null when no button matches.
QPushButton* buttonWithText(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class CFolderDialog : public CDialog {
public:
    CFolderDialog() : CDialog(IDD_WORKFOLDER) {}
    CEdit m_editPath;
    // Tells whether OnOK itself ran, which the result of DoModal alone does not show.
    bool m_bOkHandled = false;
    // Taken while the dialog is still open, because the edit has no window left once DoModal
    // returns.
    CString m_strAtOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_PATH, m_editPath); }
    BOOL OnInitDialog() override {
        // The base class must come first: it runs the data exchange that ties m_editPath to its
        // control, and before that there is no window to take the text.
        CDialog::OnInitDialog();
        m_editPath.SetWindowText(u"/tmp/scan");
        return TRUE;
    }
    void OnOK() override {
        m_bOkHandled = true;
        // Read before the base class ends the dialog.
        m_editPath.GetWindowText(m_strAtOk);
        CDialog::OnOK();
    }
};

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testApplication();
        loadDialogTemplate();
    }
};

TEST_F(DialogTest, TemplateLaysControlsAtPositionsConvertedWithTheFontsBaseUnits) {
    QFont font(QStringLiteral("宋体"));
    // The template's 12 points are 16 pixels at 96 dots per inch: 12 * 96 / 72.
    font.setPixelSize(16);
    QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded: dividing by 26 gives twice the average, and
    // adding 1 before halving rounds it. A total of 442 gives 17, then 18 / 2 = 9.
    int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    int baseY = metrics.height();
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Half the divisor is added to round to the nearest pixel: 199 units at base 7 give
    // 1395 / 4 = 348.
    auto px = [](int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; };

    CFolderDialog dialog;
    QRect edit, ok, clientSize;
    QString caption;
    QSize iconSize;
    // Starts true so that the final check fails if the action never ran.
    bool anyDefault = true;
    whenModalShows([&](QWidget* modal) {
        caption = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            // Only the icon's label has a pixmap; the text label is passed over.
            if (!label->pixmap().isNull())
                iconSize = label->pixmap().size();
        }
        anyDefault = false;
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            anyDefault = anyDefault || button->isDefault();
        clientSize = modal->rect();
        edit = modal->findChild<QLineEdit*>()->geometry();
        ok = buttonWithText(modal, QStringLiteral("确定(&O)"))->geometry();
        // Everything needed has been copied by now, as the widgets are not to be used after the
        // dialog has ended.
        modal->close();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, QStringLiteral("设置路径"));
    EXPECT_EQ(clientSize.size(), QSize(px(199, baseX, 4), px(45, baseY, 8)));
    // A QRect built from two points includes its bottom right one, hence the - 1 on the converted
    // right and bottom edges.
    EXPECT_EQ(edit, QRect(QPoint(px(36, baseX, 4), px(11, baseY, 8)),
                          QPoint(px(167, baseX, 4) - 1, px(23, baseY, 8) - 1)));
    EXPECT_EQ(ok.topLeft(), QPoint(px(38, baseX, 4), px(28, baseY, 8)));
    // Both edges are converted and then subtracted; converting the width can differ by a pixel. At
    // base 7 the edges give 154 - 67 = 87, but 50 units would give 88.
    EXPECT_EQ(ok.width(), px(88, baseX, 4) - px(38, baseX, 4));
    EXPECT_EQ(iconSize, QSize(32, 32));
    EXPECT_FALSE(anyDefault);
}

TEST_F(DialogTest, OkCancelEscapeAndCloseEndTheDialogWithTheirResults) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> end;
        INT_PTR result;
        bool okHandled;
    };
    const Case cases[] = {
        {"ok button", [](QWidget* d) { buttonWithText(d, QStringLiteral("确定(&O)"))->click(); }, IDOK, true},
        {"cancel button", [](QWidget* d) { buttonWithText(d, QStringLiteral("取消(&C)"))->click(); },
         IDCANCEL, false},
        {"close", [](QWidget* d) { d->close(); }, IDCANCEL, false},
        {"enter without a default button",
         [](QWidget* d) {
             // Sent to the dialog itself, not to the focused edit. sendEvent finishes before it
             // returns, so the event can live on the stack. With no default button, Enter must
             // still reach OnOK.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(d, &enter);
         },
         IDOK, true},
        {"escape",
         [](QWidget* d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d, &escape);
         },
         IDCANCEL, false},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so m_bOkHandled starts out false.
        CFolderDialog dialog;
        whenModalShows(c.end);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(dialog.m_bOkHandled, c.okHandled) << c.name;
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << c.name;
    }
}

TEST_F(DialogTest, DataExchangeBindsTheEditThatOnInitDialogFilled) {
    CFolderDialog dialog;
    QString shown;
    whenModalShows([&](QWidget* d) {
        shown = d->findChild<QLineEdit*>()->text();
        // Typed into the Qt widget behind the dialog's back, so m_strAtOk can match only if
        // m_editPath is bound to that very widget.
        d->findChild<QLineEdit*>()->setText(QStringLiteral("/srv/新"));
        buttonWithText(d, QStringLiteral("确定(&O)"))->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QStringLiteral("/tmp/scan"));
    EXPECT_EQ(dialog.m_strAtOk, u"/srv/新");
    EXPECT_EQ(dialog.m_editPath.GetSafeHwnd(), nullptr);
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow) {
    CDialog dialog(4242);
    // -1 can't be mistaken for IDOK or IDCANCEL. No action is set up, because no window should
    // appear.
    EXPECT_EQ(dialog.DoModal(), -1);
}

namespace {
int selectStartCallback(HWND hwnd, UINT uMsg, LPARAM /*lParam*/, LPARAM lpData) {
    // The starting folder can be set only once the browser has its window, which this message
    // announces. TRUE says that lpData is a path string and not an item list.
    if (uMsg == BFFM_INITIALIZED)
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, lpData);
    return 0;
}
} // namespace

TEST_F(DialogTest, FolderBrowserStartsAtTheCallbacksPathAndReturnsThePickOrNothing) {
    QTemporaryDir start;
    CString startPath(start.path());
    // The structure keeps a bare pointer into startPath's buffer, so startPath must stay alive and
    // unchanged through both calls below.
    BROWSEINFOW info{nullptr,
                     nullptr,
                     nullptr,
                     u"请选择路径: ",
                     BIF_RETURNONLYFSDIRS | BIF_EDITBOX,
                     &selectStartCallback,
                     reinterpret_cast<LPARAM>(startPath.GetString()),
                     0};
    QString title;
    whenModalShows([&](QWidget* d) {
        title = d->windowTitle();
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(d, "accept");
    });
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
    ASSERT_NE(pidl, nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
    // The list belongs to the caller and is freed once the path has been copied out of it.
    CoTaskMemFree(pidl);
    EXPECT_EQ(CString(path), startPath);
    EXPECT_EQ(title, QStringLiteral("请选择路径: "));

    whenModalShows([](QWidget* d) { static_cast<QFileDialog*>(d)->reject(); });
    // Cancelling yields null, so there is nothing to free.
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
}

TEST_F(DialogTest, MessageBoxShowsTextCaptionButtonsAndIcon) {
    struct Case {
        UINT type;
        QMessageBox::StandardButton press;
        int result;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon},
                          {MB_OKCANCEL, QMessageBox::Ok, IDOK, QMessageBox::NoIcon},
                          {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, QMessageBox::NoIcon},
                          {MB_OK | MB_ICONQUESTION, QMessageBox::Ok, IDOK, QMessageBox::Question}};
    for (const Case& c : cases) {
        QString text, caption;
        int buttons = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModalShows([&](QWidget* d) {
            auto* box = static_cast<QMessageBox*>(d);
            text = box->text();
            caption = box->windowTitle();
            buttons = static_cast<int>(box->buttons().size());
            icon = box->icon();
            // Clicking ends the box, so its text, buttons and icon are read first.
            box->button(c.press)->click();
        });
        EXPECT_EQ(::MessageBox(nullptr, u"确定清空所有图像？", u"提示", c.type), c.result);
        EXPECT_EQ(text, QStringLiteral("确定清空所有图像？"));
        EXPECT_EQ(caption, QStringLiteral("提示"));
        // The low four bits choose the buttons and the icon flags lie above them: MB_OK |
        // MB_ICONQUESTION masks to 0, which means one button.
        EXPECT_EQ(buttons, (c.type & 0x0F) == MB_OKCANCEL ? 2 : 1);
        EXPECT_EQ(icon, c.icon);
    }
}
