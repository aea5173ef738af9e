/*
 * Compares the calling thread with the application's; without a QApplication the answer is false.
 */
#include "GuiThread.h"

#include <QApplication>
#include <QThread>

namespace twscan {

bool onGuiThread() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace twscan
