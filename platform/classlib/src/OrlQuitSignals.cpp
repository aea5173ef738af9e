/*
 * Turns a termination signal into an ordinary close of the main window through a non-blocking
 * pipe. The handler's byte makes a socket notifier fire in the Qt event loop, and closeMainWindow
 * then runs there as normal code, free to send messages. Install creates the pipe and notifier
 * before it registers the handler, because the handler writes to the pipe.
 */
#include "OrlQuitSignals.h"

#include <classlib/CWinApp.h>
#include <classlib/CWnd.h>
#include <classlib/WinMessages.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler only writes a byte; the user-interface thread reads it from its event loop.
int g_signalPipe[2] = {-1, -1};

void onQuitSignal(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void closeMainWindow() {
    // Emptying the pipe merges several signals into one close; bytes left behind would fire the
    // notifier again.
    char buffer[64];
    while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (CWnd* mainWnd = AfxGetMainWnd())
        mainWnd->SendMessage(WM_CLOSE);
    else
        QCoreApplication::quit();
}

} // namespace

namespace OrlQuitSignals {

void Install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, closeMainWindow);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace OrlQuitSignals
