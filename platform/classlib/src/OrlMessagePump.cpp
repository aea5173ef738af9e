/*
 * Filters the application's events and turns key presses, mouse moves and left-button events into
 * MSG records that are offered to PreTranslateMessage. A true result stops the Qt event before its
 * widget gets it; false lets it continue. EnsureInstalled attaches the single filter, and the last
 * event and receiver are remembered so that one input is not offered again while it climbs the
 * parents.
 */
#include "OrlMessagePump.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CWinApp.h>
#include <classlib/CWnd.h>

#include "OrlKeys.h"
#include "OrlWindowRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

namespace {

const QString kPumpName = QStringLiteral("OrlMessagePump");

// Without an application object the walk over the window tree is started directly, so windows
// still get their turn.
BOOL preTranslate(MSG& msg) {
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(&msg);
    return CWnd::WalkPreTranslateTree(&msg);
}

void announceActivation(Qt::ApplicationState state) {
    WPARAM active = state == Qt::ApplicationActive ? TRUE : FALSE;
    for (CWnd* wnd : OrlWindowRegistry::TopLevelWindows())
        wnd->SendMessage(WM_ACTIVATEAPP, active, 0);
}

} // namespace

OrlMessagePump::OrlMessagePump(QObject* parent) : QObject(parent) {}

// Without a QApplication this does nothing, and a later call can still install the pump. The named
// child marks it as installed, and as a child of the application the pump is deleted with it.
void OrlMessagePump::EnsureInstalled() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kPumpName, Qt::FindDirectChildrenOnly))
        return;
    auto* pump = new OrlMessagePump(app);
    pump->setObjectName(kPumpName);
    app->installEventFilter(pump);
    QObject::connect(app, &QGuiApplication::applicationStateChanged, pump, &announceActivation);
    // Windows end the program when the main window goes, not when the last one closes.
    app->setQuitOnLastWindowClosed(false);
}

// Qt hands an input event that a widget ignores on to its parent; the message loop saw it once.
bool OrlMessagePump::IsPropagation(QObject* watched, QEvent* event) {
    auto* widget = static_cast<QWidget*>(watched);
    auto* last = qobject_cast<QWidget*>(m_pLastReceiver.data());
    // The address alone is not enough, since a new event may reuse it; the receiver must also be
    // an ancestor of the previous one. Recording the pair on each call covers longer climbs, from
    // child to parent to grandparent.
    bool propagated = event == m_pLastEvent && last && last != widget && widget->isAncestorOf(last);
    m_pLastEvent = event;
    m_pLastReceiver = watched;
    return propagated;
}

bool OrlMessagePump::PreTranslateMouse(QObject* watched, QEvent* event) {
    CWnd* wnd = CWnd::FromWidget(static_cast<QWidget*>(watched));
    if (!wnd)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    UINT message = event->type() == QEvent::MouseMove          ? WM_MOUSEMOVE
                   : event->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN
                                                               : WM_LBUTTONUP;
    // Both button messages stand for the left button, so other buttons go on to the widget
    // untranslated.
    if (message != WM_MOUSEMOVE && mouse->button() != Qt::LeftButton)
        return false;
    // Goes through global coordinates because the event's own position is relative to the
    // receiving widget, not to the client area.
    QPoint point = wnd->GetClientWidget()->mapFromGlobal(mouse->globalPosition().toPoint());
    // Must precede preTranslate, whose handlers may ask for CurrentModifiers.
    OrlKeys::SetCurrentModifiers(mouse->modifiers());
    MSG msg{wnd->m_hWnd,
            message,
            OrlKeys::MouseFlags(mouse->buttons(), mouse->modifiers()),
            MAKELPARAM(static_cast<WORD>(point.x()), static_cast<WORD>(point.y())),
            static_cast<DWORD>(mouse->timestamp()),
            {mouse->globalPosition().toPoint().x(), mouse->globalPosition().toPoint().y()}};
    return preTranslate(msg);
}

bool OrlMessagePump::PreTranslateKey(QObject* watched, QEvent* event) {
    CWnd* wnd = CWnd::FromWidget(static_cast<QWidget*>(watched));
    if (!wnd)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    OrlKeys::SetCurrentModifiers(key->modifiers());
    MSG msg{wnd->m_hWnd, WM_KEYDOWN, OrlKeys::VirtualKey(key->key()), 1, static_cast<DWORD>(key->timestamp()),
            {0, 0}};
    if (preTranslate(msg))
        return true;
    // The typed character follows as WM_CHAR, as TranslateMessage makes it.
    for (QChar ch : key->text()) {
        // A handler may have destroyed the window. The event is then reported as handled, so that
        // Qt does not deliver it to a widget that is gone.
        if (!CWnd::FromHandle(msg.hwnd))
            return true;
        msg.message = WM_CHAR;
        msg.wParam = ch.unicode();
        if (preTranslate(msg))
            return true;
    }
    return false;
}

bool OrlMessagePump::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    // The type test must come first: the functions after it cast watched to QWidget unchecked.
    if (!watched->isWidgetType() || IsPropagation(watched, event))
        return false;
    return event->type() == QEvent::KeyPress ? PreTranslateKey(watched, event)
                                             : PreTranslateMouse(watched, event);
}
