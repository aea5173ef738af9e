/*
 * Builds the program's menu, key table, toolbar, dialogs and strings as plain data and puts them,
 * with the icons, into the module's resource tables. The command number ties the parts together: a
 * menu item, a key and a toolbar button with the same number raise the same command.
 * FillCaptureResources is the way in, and the helpers in the anonymous namespace build the pieces
 * it stores. Menu texts are either fixed Chinese ones or pass through CaptureText, which looks
 * them up at the moment the menu is built.
 */
#include "CaptureResources.h"

#include "CaptureIcons.h"
#include "CaptureTranslator.h"
#include "Resource.h"

#include <classlib/AfxIds.h>
#include <classlib/WinUser.h>


namespace {

OrlMenuItem Command(const CString& text, UINT id) {
    return {MF_STRING, id, text, {}};
}
// The number is 0 because a popup only opens its items and raises no command itself.
OrlMenuItem Popup(const CString& text, std::vector<OrlMenuItem> items) {
    return {MF_POPUP, 0, text, std::move(items)};
}
OrlMenuItem Separator() {
    return {MF_SEPARATOR, 0, CString(), {}};
}

// QT_TRANSLATE_NOOP hands its literal on unchanged; the lookup itself happens in CaptureText.
OrlMenuResource MainMenu() {
    return {{
        Popup(u"文件(&F)",
              {Command(u"选择扫描仪(&X)", ID_SELECT_SCANNER), Command(u"扫描设置(&M)", ID_SCAN_SETTINGS),
               Command(u"扫描(&S)", ID_SCAN), Command(u"生成PDF文档...", ID_MAKE_PDF),
               Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "PDF After Each Scan")), ID_PDF_AFTER_SCAN),
               Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "Leave Out Blank Pages")), ID_SKIP_BLANK),
               Popup(CaptureText(QT_TRANSLATE_NOOP("Capture", "Separate Documents")),
                     {Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "Off")), ID_SEPARATE_OFF),
                      Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "At Patch Sheets")), ID_SEPARATE_PATCH),
                      Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "At Barcode Sheets")), ID_SEPARATE_BARCODE),
                      Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "At Patch and Barcode Sheets")),
                              ID_SEPARATE_BOTH)}),
               Command(CaptureText(QT_TRANSLATE_NOOP("Capture", "Searchable PDFs (Read Text)")), ID_OCR),
               Command(u"设置工作路径(&P)", ID_SET_WORK_FOLDER),
               Command(u"退出(&X)", ID_APP_EXIT)}),
        Popup(u"图像操作(&I)",
              {Command(u"清除所有图像(&C)", ID_CLEAR_ALL),
               Popup(u"图像显示(&V)", {Command(u"放大(&+)", ID_ENLARGE), Command(u"缩小(&-)", ID_REDUCE),
                                       Command(u"适应页面显示(&F)", ID_FIT_WINDOW),
                                       Command(u"原始尺寸显示(&O)", ID_ACTUAL_SIZE)})}),
        Popup(u"查看(&V)",
              {Command(u"工具栏(&T)", ID_VIEW_TOOLBAR), Command(u"状态栏(&S)", ID_VIEW_STATUS_BAR)}),
        Popup(u"帮助(&H)", {Command(u"关于(&A)", ID_APP_ABOUT)}),
        Separator(),
    }};
}

// FVIRTKEY makes the entry's key a virtual key code; without it the entry matches a typed
// character.
constexpr BYTE kCtrlKey = FVIRTKEY | FCONTROL;
constexpr BYTE kShiftKey = FVIRTKEY | FSHIFT;
constexpr BYTE kAltKey = FVIRTKEY | FALT;

// The class library's standard edit commands; the program handles none of them.
constexpr WORD kEditCopy = 57634;
constexpr WORD kEditCut = 57635;
constexpr WORD kEditPaste = 57637;
constexpr WORD kEditUndo = 57643;

// Static texts that no code reaches.
constexpr UINT kNoControlId = static_cast<UINT>(-1);

// "+" and "_" are typed characters, not keys.
std::vector<ACCEL> MainAccelerators() {
    // Virtual key codes of letters equal their upper-case ASCII codes, so the letters must be
    // capitals here. Two rows may name one command, as Ctrl+V and Shift+Insert both do for paste.
    return {
        {kCtrlKey, 'X', ID_SELECT_SCANNER},
        {kCtrlKey, 'M', ID_SCAN_SETTINGS},
        {kCtrlKey, 'S', ID_SCAN},
        {kCtrlKey, 'P', ID_SET_WORK_FOLDER},
        {kCtrlKey, 'C', ID_CLEAR_ALL},
        {0, '+', ID_ENLARGE},
        {0, '_', ID_REDUCE},
        {kCtrlKey, 'O', ID_ACTUAL_SIZE},
        {kCtrlKey, 'N', ID_FILE_NEW},
        {kCtrlKey, 'V', kEditPaste},
        {kShiftKey, VK_INSERT, kEditPaste},
        {kCtrlKey, 'Z', kEditUndo},
        {kAltKey, VK_BACK, kEditUndo},
        {kShiftKey, VK_DELETE, kEditCut},
        {kCtrlKey, VK_INSERT, kEditCopy},
        {FVIRTKEY, VK_F6, ID_NEXT_PANE},
        {kShiftKey, VK_F6, ID_PREV_PANE},
    };
}

// The order of the commands has to match the pictures in ToolBarStrip, which run left to right. A
// zero is a gap between groups and not a button.
OrlToolBarResource MainToolBar() {
    return {
        32,
        32,
        {ID_SCAN_SETTINGS, ID_SCAN, 0, ID_FIT_WINDOW, ID_ACTUAL_SIZE, ID_ENLARGE, ID_REDUCE, 0, ID_CLEAR_ALL},
        CaptureIcons::ToolBarStrip()};
}

// Positions and sizes in dialog units, as a resource script gives them.
RECT Units(LONG x, LONG y, LONG cx, LONG cy) {
    // RECT holds edges, not sizes: Units(36, 11, 131, 12) gives left 36, top 11, right 167 and
    // bottom 23.
    return {x, y, x + cx, y + cy};
}

// DS_SETFONT announces that the template carries a font name and size, so it belongs with the font
// fields of both dialogs.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The order of the controls in a template is also the Tab order, so the edit box comes before the
// buttons. IDOK and IDCANCEL are the standard numbers that CDialog handles itself.
OrlDialogResource WorkFolderDialog() {
    return {
        u"设置路径",
        Units(0, 0, 199, 45),
        kDialogStyle,
        0,
        u"宋体",
        12,
        {
            {u"STATIC", u"工作路径", kNoControlId, Units(1, 11, 33, 8), WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
            {u"EDIT", CString(), IDC_WORK_PATH, Units(36, 11, 131, 12),
             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
            {u"BUTTON", u"确定(&O)", IDOK, Units(38, 28, 50, 14), kButtonStyle | BS_PUSHBUTTON, 0},
            {u"BUTTON", u"取消(&C)", IDCANCEL, Units(111, 29, 50, 14), kButtonStyle | BS_PUSHBUTTON, 0},
            {u"BUTTON", u"...", IDC_BROWSE, Units(173, 11, 20, 14), kButtonStyle | BS_PUSHBUTTON, 0},
        }};
}

// In a static control with SS_ICON, "#" and a decimal number name an icon resource instead of a
// text. The text of IDC_ABOUT_TITLE is only a start value, which CAboutDialog::OnInitDialog
// replaces.
OrlDialogResource AboutDialog() {
    return {u"关于",
            Units(0, 0, 235, 55),
            kDialogStyle,
            0,
            u"宋体",
            9,
            {
                {u"STATIC", u"#128", kNoControlId, Units(11, 17, 20, 20), WS_CHILD | WS_VISIBLE | SS_ICON, 0},
                {u"STATIC", u"OrlCaptureTool 1.0 版", IDC_ABOUT_TITLE, Units(40, 10, 119, 8),
                 WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
                {u"BUTTON", u"确定", IDOK, Units(178, 7, 50, 14), kButtonStyle | BS_DEFPUSHBUTTON, 0},
            }};
}

void AddStrings(std::map<UINT, CString>& strings) {
    // A document template string has seven fields parted by newlines, from the window title to the
    // registered type's name. They are found by position, so an empty field must keep its newline.
    strings[IDR_MAINFRAME] = u"OrlCaptureTool\n\nOrlCapt\n\n\nOrlCaptureTool.Document\nOrlCapt Document";
    strings[AFX_IDS_APP_TITLE] = u"OrlCaptureTool";
    // The status bar's two panes of the program start blank.
    strings[ID_INDICATOR_INFO] = u"";
    strings[ID_INDICATOR_PATH] = u"";
    strings[ID_SCAN_SETTINGS] = u"扫描设置";
    strings[ID_SCAN] = u"扫描";
    strings[ID_SET_WORK_FOLDER] = u"扫描设置";
    strings[ID_CLEAR_ALL] = u"清空";
    strings[ID_ENLARGE] = u"放大";
    strings[ID_REDUCE] = u"缩小";
    strings[ID_FIT_WINDOW] = u"适应窗口";
    strings[ID_ACTUAL_SIZE] = u"原始尺寸";
}

} // namespace

// The frame's menu, keys, string and icon share the number IDR_MAINFRAME, because a frame loads
// them all by one number. Each assignment replaces an entry under the same number and leaves the
// module's other entries alone.
void FillCaptureResources(OrlModuleResources& resources) {
    resources.menus[IDR_MAINFRAME] = MainMenu();
    resources.accelerators[IDR_MAINFRAME] = MainAccelerators();
    resources.toolbars[IDR_TOOLBAR] = MainToolBar();
    resources.dialogs[IDD_WORKFOLDER] = WorkFolderDialog();
    resources.dialogs[IDD_ABOUTBOX] = AboutDialog();
    AddStrings(resources.strings);
    for (const auto& [id, image] : CaptureIcons::All())
        resources.icons[id] = {image};
}
