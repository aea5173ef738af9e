// One Qt application for a whole test program, made on first use, as the windows need it. It is
// never destroyed: Qt's own statics may be gone by the time static objects are.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Fontconfig and D-Bus keep caches for the whole process that they never free; under the leak
// checker of sanitizer builds these are not the program's leaks.
extern "C" __attribute__((used, visibility("default"))) inline const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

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
