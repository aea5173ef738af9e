/*
 * Answers two Win32 menu calls with Qt: a menu handle is the QMenuBar pointer of a main window,
 * which GetMenu casts one way and CheckMenuItem casts back.
 */
#include <classlib/CWnd.h>
#include <classlib/WinMenu.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

HMENU GetMenu(HWND hWnd) {
    CWnd* window = CWnd::FromHandle(hWnd);
    auto* frame = window ? qobject_cast<QMainWindow*>(window->GetWidget()) : nullptr;
    return frame ? reinterpret_cast<HMENU>(frame->menuBar()) : nullptr;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    auto* bar = reinterpret_cast<QMenuBar*>(hMenu);
    if (!bar)
        return static_cast<DWORD>(-1);
    DWORD previous = static_cast<DWORD>(-1);
    // Popups are children of the bar or of the popup that holds them.
    for (QAction* action : bar->findChildren<QAction*>()) {
        // Actions that open a popup are skipped. An action without data reads as id 0.
        if (action->menu() || action->data().toUInt() != uIDCheckItem)
            continue;
        // The old state must be read before setChecked overwrites it. If several actions share the
        // id, all are changed and the last one's state is returned.
        previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
        action->setCheckable(true);
        action->setChecked((uCheck & MF_CHECKED) != 0);
    }
    return previous;
}
