// Connects a window object to its Qt widget: turns the widget's events into window messages, runs
// cross-thread sends on the widget's thread, and tells the window when Qt destroys the widget.
#pragma once

#include <classlib/WinTypes.h>

#include <QImage>
#include <QObject>

class CWnd;
class QWidget;

class OrlWndBridge : public QObject {
public:
    // Lives as a child of `widget`; `client` is the widget that takes input and holds the client area.
    OrlWndBridge(CWnd* pWnd, QWidget* widget, QWidget* client);
    ~OrlWndBridge() override;

    CWnd* Window() const { return m_pWnd; }
    void SetWindow(CWnd* pWnd) { m_pWnd = pWnd; }
    // The window object's widget is going away on the window's own request: no more callbacks.
    void Release() { m_pWnd = nullptr; }

    // Runs a message that came from a Qt event; true when the window consumed it.
    bool Deliver(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by DefWindowProc: the message being delivered goes on to Qt's own handling.
    void RequestDefault(UINT message);
    // What a device context of a window that Qt paints itself draws into: nothing on screen.
    QImage& ScratchImage() { return m_scratch; }
    static QImage& ScratchOf(CWnd* pWnd);
    // True while any window on this thread is inside a message that came from a Qt event.
    static bool AnyDelivering();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DeliverMouse(UINT message, QEvent* event);
    bool DeliverKey(QEvent* event);

    CWnd* m_pWnd;
    QWidget* m_pClient;
    int m_nDepth = 0;
    UINT m_nEventMessage = 0;
    bool m_bDefault = false;
    QImage m_scratch{1, 1, QImage::Format_RGB32};
};
