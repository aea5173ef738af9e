#include "OrlWindowRegistry.h"

#include <classlib/CWnd.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <mutex>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Qt waits for a blocking queued call on a semaphore of its own, which ThreadSanitizer cannot see
// (Qt is not built with it). These tell it that the work runs after the send and before the sender
// goes on, as the semaphore makes sure.
void HandOver([[maybe_unused]] void* token) {
#ifdef __SANITIZE_THREAD__
    __tsan_release(token);
#endif
}

void TakeOver([[maybe_unused]] void* token) {
#ifdef __SANITIZE_THREAD__
    __tsan_acquire(token);
#endif
}

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<CWnd*>& liveWindows() {
    static std::vector<CWnd*> windows;
    return windows;
}

} // namespace

namespace OrlWindowRegistry {

void Add(CWnd* pWnd) {
    std::lock_guard lock(registryMutex());
    liveWindows().push_back(pWnd);
}

void Remove(CWnd* pWnd) {
    std::lock_guard lock(registryMutex());
    std::erase(liveWindows(), pWnd);
}

CWnd* Find(HWND hWnd) {
    auto* candidate = reinterpret_cast<CWnd*>(hWnd);
    std::lock_guard lock(registryMutex());
    const auto& windows = liveWindows();
    return std::find(windows.begin(), windows.end(), candidate) != windows.end() ? candidate : nullptr;
}

std::vector<CWnd*> TopLevelWindows() {
    std::lock_guard lock(registryMutex());
    std::vector<CWnd*> result;
    for (CWnd* wnd : liveWindows()) {
        if (wnd->GetWidget() && wnd->GetWidget()->isWindow())
            result.push_back(wnd);
    }
    return result;
}

void SendToUiThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    int token = 0;
    HandOver(&token);
    QMetaObject::invokeMethod(
        app,
        [&] {
            TakeOver(&token);
            work();
            HandOver(&token);
        },
        Qt::BlockingQueuedConnection);
    TakeOver(&token);
}

void PostToUiThread(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace OrlWindowRegistry
