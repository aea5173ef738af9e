/*
 * Implements Win32 module, clock, screen and thread calls on Linux and Qt. A thread handle is the
 * address of a ThreadRecord, and it is valid while it stands in the shared set of open handles.
 * CreateThread adds it, WaitForSingleObject looks it up and CloseHandle removes it. The record's
 * own mutex guards done and orphan, through which the running thread and CloseHandle settle which
 * of them frees the record.
 */
#include "OrlWin32Text.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/Win32Api.h>

#include <QGuiApplication>
#include <QThread>
#include <QScreen>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

std::string programFile() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// A library module's handle is the address of its module state, which lives inside that library.
std::string moduleFile(HMODULE module) {
    // A null handle and the application's own instance handle both mean the program file; any
    // other is looked up by address with dladdr.
    if (!module || module == AfxGetAppModuleState()->m_hCurrentInstanceHandle)
        return programFile();
    Dl_info info{};
    if (!::dladdr(module, &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// Thread handles handed out and not yet closed.
struct ThreadHandles {
    std::mutex mutex;
    std::set<HANDLE> open;
};

ThreadHandles& threadHandles() {
    // Built on first use, which C++ makes safe even when several threads arrive at once.
    static ThreadHandles handles;
    return handles;
}

// A thread started by CreateThread. The wait that sees it end joins it, and so does CloseHandle once
// it has ended; a handle closed while its thread runs lets the thread go on and free the record.
struct ThreadRecord {
    DWORD id = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool orphan = false;
};

// Runs as the last step on the started thread. If CloseHandle came first, orphan is set and nobody
// else will free the record; otherwise the record stays for whoever holds the handle.
void markEnded(ThreadRecord* record) {
    std::unique_lock lock(record->mutex);
    record->done = true;
    if (record->orphan) {
        // The mutex is part of the record, so it must be released before the delete destroys it.
        lock.unlock();
        delete record;
        return;
    }
    record->ended.notify_all();
}

bool openThreadHandle(HANDLE handle) {
    std::lock_guard lock(threadHandles().mutex);
    return threadHandles().open.count(handle) != 0;
}

bool onUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Waits up to `milliseconds` for the thread to end. The user-interface thread goes on carrying out
// what other threads send it (not the operator's input), so that a thread blocked in a send to a
// window can still end.
bool waitForEnd(ThreadRecord& record, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    // Only the thread that owns the application object pumps events; other threads simply sleep on
    // the condition variable.
    const bool pump = onUiThread();
    const bool unbounded = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(unbounded ? 0 : milliseconds);
    std::unique_lock lock(record.mutex);
    while (!record.done) {
        // done is tested before the deadline, so a wait of 0 ms is a plain poll: true for an ended
        // thread, false at once for a running one.
        if (!unbounded && Clock::now() >= deadline)
            return false;
        if (pump) {
            // Events run without the lock: their handlers can take any time, and markEnded needs
            // this mutex to report the end.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
            // Short sleeps of at most 10 ms keep the loop from spinning yet return to the event
            // queue soon; markEnded cuts the sleep short.
            record.ended.wait_for(lock, std::chrono::milliseconds(10));
        } else if (unbounded) {
            record.ended.wait(lock);
        } else {
            record.ended.wait_until(lock, deadline);
        }
    }
    return true;
}

} // namespace

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path = moduleFile(hModule);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::u16string text = orl::utf16FromUtf8(path);
    DWORD copied = orl::copyTruncated(text, lpFilename, nSize);
    // The path was cut. With nSize 10 and a path of 20 units, the buffer holds 9 units and a zero,
    // and the result is 10.
    if (copied < text.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    SetLastError(ERROR_SUCCESS);
    return copied;
}

DWORD GetTickCount() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    auto milliseconds = static_cast<unsigned long long>(now.tv_sec) * 1000ULL + now.tv_nsec / 1000000;
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; compare ticks
    // by unsigned subtraction.
    return static_cast<DWORD>(milliseconds);
}

int GetSystemMetrics(int nIndex) {
    // Screens exist only with a QGuiApplication; with a bare QCoreApplication or none, every
    // metric is 0.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    case SM_XVIRTUALSCREEN:
        return screen->virtualGeometry().x();
    case SM_YVIRTUALSCREEN:
        return screen->virtualGeometry().y();
    case SM_CXVIRTUALSCREEN:
        return screen->virtualGeometry().width();
    case SM_CYVIRTUALSCREEN:
        return screen->virtualGeometry().height();
    default:
        return 0;
    }
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, DWORD* lpThreadId) {
    // Suspended creation is refused, because std::thread starts running at once.
    if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static std::atomic<DWORD> nextId{1};
    auto* record = new ThreadRecord();
    record->id = nextId++;
    try {
        record->thread = std::thread([record, lpStartAddress, lpParameter] {
            lpStartAddress(lpParameter);
            markEnded(record);
        });
    } catch (const std::system_error&) {
        // No thread started, so nothing else refers to the record and it can be deleted here.
        delete record;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpThreadId)
        *lpThreadId = record->id;
    std::lock_guard lock(threadHandles().mutex);
    threadHandles().open.insert(record);
    return record;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    // The lookup rejects closed and foreign handles before the cast below treats the pointer as a
    // record.
    if (!openThreadHandle(hHandle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto* record = static_cast<ThreadRecord*>(hHandle);
    if (!waitForEnd(*record, dwMilliseconds))
        return WAIT_TIMEOUT;
    // An earlier wait may have joined the thread already; a second join would throw. The handle
    // stays open until CloseHandle.
    if (record->thread.joinable())
        record->thread.join();
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE hObject) {
    {
        std::lock_guard lock(threadHandles().mutex);
        // Erasing under the lock lets one CloseHandle succeed per handle; a second call finds
        // nothing and fails.
        if (threadHandles().open.erase(hObject) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    auto* record = static_cast<ThreadRecord*>(hObject);
    {
        // Testing done and setting orphan under the mutex that markEnded takes leaves exactly one
        // side to delete the record.
        std::lock_guard lock(record->mutex);
        if (!record->done) {
            record->orphan = true;
            // Detached while the lock is held, since the thread may delete the record once it can
            // take the mutex. Destroying a joinable std::thread would end the program.
            record->thread.detach();
            return TRUE;
        }
    }
    // done is set while the thread is still inside markEnded, so the join must come before the
    // delete.
    if (record->thread.joinable())
        record->thread.join();
    delete record;
    return TRUE;
}
