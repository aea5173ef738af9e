/*
 * Carries Win32 window, message box and keyboard calls over to CWnd objects and Qt. Calls that act
 * on a window look the handle up inside a lambda run through OrlWindowRegistry; SendToUiThread is
 * used where a result is needed, PostToUiThread where the caller doesn't wait. Accelerator tables
 * are looked up as module resources, passed around as opaque handles, and turned into WM_COMMAND
 * messages through SendMessage.
 */
#include <classlib/WinUser.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CString.h>
#include <classlib/CWnd.h>

#include "OrlKeys.h"
#include "OrlWindowRegistry.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

QMessageBox::Icon iconOf(UINT uType) {
    // The type packs several choices into one number: these four bits pick the icon, and the
    // lowest four pick the buttons in showMessageBox.
    switch (uType & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showMessageBox(HWND hWnd, const CString& text, const CString& caption, UINT uType) {
    CWnd* owner = CWnd::FromHandle(hWnd);
    QMessageBox box(iconOf(uType), caption.ToQString(), text.ToQString(), QMessageBox::NoButton,
                    owner ? owner->GetWidget()->window() : nullptr);
    // A button that isn't added leaves its pointer null, and the comparisons after exec depend on
    // that.
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    switch (uType & 0x0F) {
    case MB_OKCANCEL:
        ok = box.addButton(QMessageBox::Ok);
        cancel = box.addButton(QMessageBox::Cancel);
        box.setEscapeButton(cancel);
        break;
    case MB_YESNO:
        yes = box.addButton(QMessageBox::Yes);
        box.setEscapeButton(box.addButton(QMessageBox::No));
        break;
    // Any other button set gets a lone OK button. It is the escape button too, so closing the box
    // also gives IDOK.
    default:
        ok = box.addButton(QMessageBox::Ok);
        box.setEscapeButton(ok);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The null test comes first because a null clicked would otherwise equal the pointer of a
    // button that was never added.
    if (clicked && clicked == ok)
        return IDOK;
    if (clicked && clicked == yes)
        return IDYES;
    // The No button's pointer isn't kept, so for MB_YESNO whatever wasn't Yes counts as IDNO.
    return (uType & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
}

// A virtual-key entry needs exactly its own modifiers, so one for Ctrl+S doesn't fire on
// Ctrl+Shift+S. A character entry is compared with WM_CHAR and its modifier flags are ignored.
bool acceleratorMatches(const ACCEL& entry, const MSG& msg) {
    if (entry.fVirt & FVIRTKEY) {
        BYTE modifiers = OrlKeys::AcceleratorModifiers(OrlKeys::CurrentModifiers());
        return msg.message == WM_KEYDOWN && entry.key == msg.wParam &&
               (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == modifiers;
    }
    return msg.message == WM_CHAR && entry.key == msg.wParam;
}

} // namespace

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    OrlWindowRegistry::SendToUiThread([&] {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            result = wnd->WindowProc(message, wParam, lParam);
    });
    return result;
}

// The handle is looked up twice: now, to tell the caller whether the window exists, and again when
// the message runs, since the window may be gone by then. The lambda captures by value because
// this call has returned before it may run.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!CWnd::FromHandle(hWnd))
        return FALSE;
    OrlWindowRegistry::PostToUiThread([=] {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            wnd->WindowProc(message, wParam, lParam);
    });
    return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    BOOL wasDisabled = FALSE;
    OrlWindowRegistry::SendToUiThread([&] {
        CWnd* wnd = CWnd::FromHandle(hWnd);
        if (!wnd)
            return;
        // The old state is read before ModifyStyle changes it, as it is the return value. FALSE
        // also comes back when there is no such window.
        wasDisabled = !wnd->GetWidget()->isEnabled();
        if (bEnable)
            wnd->ModifyStyle(WS_DISABLED, 0);
        else
            wnd->ModifyStyle(0, WS_DISABLED);
    });
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    BOOL enabled = FALSE;
    OrlWindowRegistry::SendToUiThread([&] {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            enabled = wnd->IsWindowEnabled();
    });
    return enabled;
}

BOOL IsWindow(HWND hWnd) {
    return CWnd::FromHandle(hWnd) != nullptr;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    BOOL wasVisible = FALSE;
    OrlWindowRegistry::SendToUiThread([&] {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            wasVisible = wnd->ShowWindow(nCmdShow);
    });
    return wasVisible;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    // Only the pointer to the rectangle is captured, not the rectangle, so the work has to finish
    // before this call returns.
    OrlWindowRegistry::SendToUiThread([=] {
        if (CWnd* wnd = CWnd::FromHandle(hWnd))
            wnd->InvalidateRect(lpRect, bErase);
    });
    return TRUE;
}

int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    CString text(lpText ? lpText : u"");
    LPCWSTR appName = AfxGetAppName();
    // A null caption falls back to the application name, and to an empty title if that is null as
    // well.
    CString caption(lpCaption ? lpCaption : (appName ? appName : u""));
    int result = IDCANCEL;
    OrlWindowRegistry::SendToUiThread([&] { result = showMessageBox(hWnd, text, caption, uType); });
    return result;
}

// Knows only Shift, Control and Alt; other keys report 0. Down is the top bit, which makes the
// 16-bit result negative, so callers can test for < 0.
std::int16_t GetKeyState(int nVirtKey) {
    Qt::KeyboardModifiers modifiers = OrlKeys::CurrentModifiers();
    bool down = (nVirtKey == VK_SHIFT && (modifiers & Qt::ShiftModifier)) ||
                (nVirtKey == VK_CONTROL && (modifiers & Qt::ControlModifier)) ||
                (nVirtKey == VK_MENU && (modifiers & Qt::AltModifier));
    return down ? static_cast<std::int16_t>(0x8000) : 0;
}

// The handle is the address of the module's own table, not a copy, so it is good only as long as
// those resources stay in place. TranslateAccelerator casts it back.
HACCEL LoadAccelerators(HINSTANCE /*hInstance*/, UINT nID) {
    const std::vector<ACCEL>* table = AfxFindResource(&OrlModuleResources::accelerators, nID);
    return reinterpret_cast<HACCEL>(const_cast<std::vector<ACCEL>*>(table));
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    if (!hAccTable || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_CHAR))
        return 0;
    const auto& table = *reinterpret_cast<const std::vector<ACCEL>*>(hAccTable);
    for (const ACCEL& entry : table) {
        if (acceleratorMatches(entry, *lpMsg)) {
            // The 1 in the high word marks the command as coming from an accelerator: command
            // 32771 is sent as 0x00018003. The first matching entry ends the search.
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
