// Offers the input of every window to PreTranslateMessage before the window sees it, as the class
// library's message loop does, and tells top-level windows when the application (de)activates.
#pragma once

#include <QObject>
#include <QPointer>

class OrlMessagePump : public QObject {
public:
    // Installs the pump on the running application once; later calls do nothing.
    static void EnsureInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OrlMessagePump(QObject* parent);

    bool IsPropagation(QObject* watched, QEvent* event);
    bool PreTranslateMouse(QObject* watched, QEvent* event);
    bool PreTranslateKey(QObject* watched, QEvent* event);

    const QEvent* m_pLastEvent = nullptr;
    QPointer<QObject> m_pLastReceiver;
};
