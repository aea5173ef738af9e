// One Qt application for a whole test program, made on first use, as the windows need it. It is
// never destroyed: Qt's own statics may be gone by the time static objects are.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "classlib_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// Runs the event loop until `done` holds or the time is up; true when it held.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
