/*
 * Qt events on a widget and its client area become window messages here. eventFilter picks the
 * message, DeliverMouse and DeliverKey build its parameters, and Deliver runs the window
 * procedure. RequestDefault, called from inside that procedure, marks the message as left to Qt.
 * For keys and the mouse, that mark decides the filter's answer: true stops the event, false lets
 * the widget handle it.
 */
#include "OrlWndBridge.h"

#include <classlib/CWnd.h>

#include "OrlKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {
// Counts deliveries of every bridge on this thread, where m_nDepth counts those of one bridge.
thread_local int t_deliveringDepth = 0;
}

bool OrlWndBridge::AnyDelivering() {
    return t_deliveringDepth > 0;
}

OrlWndBridge::OrlWndBridge(CWnd* pWnd, QWidget* widget, QWidget* client)
    : QObject(widget), m_pWnd(pWnd), m_pClient(client) {
    widget->installEventFilter(this);
    if (client != widget)
        client->installEventFilter(this);
}

QImage& OrlWndBridge::ScratchOf(CWnd* pWnd) {
    return pWnd->m_pBridge->ScratchImage();
}

OrlWndBridge::~OrlWndBridge() {
    if (m_pWnd)
        m_pWnd->OnWidgetDestroyed();
}

bool OrlWndBridge::Deliver(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may cause another event to be delivered, so the outer message and its default flag
    // are kept and put back afterwards. A message counts as consumed unless RequestDefault was
    // called for it.
    UINT savedMessage = std::exchange(m_nEventMessage, message);
    bool savedDefault = std::exchange(m_bDefault, false);
    ++m_nDepth;
    ++t_deliveringDepth;
    m_pWnd->WindowProc(message, wParam, lParam);
    --t_deliveringDepth;
    --m_nDepth;
    bool consumed = !m_bDefault;
    m_nEventMessage = savedMessage;
    m_bDefault = savedDefault;
    return consumed;
}

void OrlWndBridge::RequestDefault(UINT message) {
    // Default handling of some other message sent from inside the handler must not release the
    // event being delivered.
    if (m_nDepth > 0 && message == m_nEventMessage)
        m_bDefault = true;
}

bool OrlWndBridge::DeliverMouse(UINT message, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A move event carries no button of its own, so only presses and releases are tested.
    if (message != WM_MOUSEMOVE && mouse->button() != Qt::LeftButton)
        return false;
    QPoint point = mouse->position().toPoint();
    OrlKeys::SetCurrentModifiers(mouse->modifiers());
    return Deliver(message, OrlKeys::MouseFlags(mouse->buttons(), mouse->modifiers()),
                   MAKELPARAM(static_cast<WORD>(point.x()), static_cast<WORD>(point.y())));
}

bool OrlWndBridge::DeliverKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    OrlKeys::SetCurrentModifiers(key->modifiers());
    bool consumed = Deliver(WM_KEYDOWN, OrlKeys::VirtualKey(key->key()), 1);
    QString text = key->text();
    for (QChar ch : text) {
        // Handling WM_KEYDOWN or an earlier character may have detached the window.
        if (!m_pWnd)
            break;
        // Deliver stands left of && so that a character is sent even when an earlier message was
        // not consumed.
        consumed = Deliver(WM_CHAR, ch.unicode(), 1) && consumed;
    }
    return consumed;
}

bool OrlWndBridge::eventFilter(QObject* watched, QEvent* event) {
    if (!m_pWnd)
        return false;
    bool onClient = watched == m_pClient;
    switch (event->type()) {
    case QEvent::Resize:
        if (onClient) {
            CRect client;
            m_pWnd->GetClientRect(client);
            UINT kind = m_pWnd->GetWidget()->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Deliver(WM_SIZE, kind,
                    MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
        }
        return false;
    case QEvent::FocusIn:
        if (onClient)
            Deliver(WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::MouseButtonPress:
        return onClient && DeliverMouse(WM_LBUTTONDOWN, event);
    case QEvent::MouseButtonRelease:
        return onClient && DeliverMouse(WM_LBUTTONUP, event);
    case QEvent::MouseMove:
        return onClient && DeliverMouse(WM_MOUSEMOVE, event);
    case QEvent::KeyPress:
        return onClient && DeliverKey(event);
    case QEvent::Leave:
        if (onClient)
            Deliver(WM_MOUSELEAVE, 0, 0);
        return false;
    case QEvent::Close:
        if (watched != m_pWnd->GetWidget())
            return false;
        // The window decides: WM_CLOSE's default destroys it, a dialog's cancels it.
        event->ignore();
        Deliver(WM_CLOSE, 0, 0);
        // Qt's own close handling is kept out, whatever the window did with WM_CLOSE.
        return true;
    default:
        return false;
    }
}
