#include "OrlWin32Text.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/Win32Api.h>

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cerrno>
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
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// A library module's handle is the address of its module state, which lives inside that library.
std::string moduleFile(HMODULE module) {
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
    static ThreadHandles handles;
    return handles;
}

struct ThreadRecord {
    DWORD id;
};

} // namespace

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path = moduleFile(hModule);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::u16string text = orl::utf16FromUtf8(path);
    DWORD copied = orl::copyTruncated(text, lpFilename, nSize);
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
    return static_cast<DWORD>(milliseconds);
}

int GetSystemMetrics(int nIndex) {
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
    if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static std::atomic<DWORD> nextId{1};
    auto* record = new ThreadRecord{nextId++};
    try {
        std::thread(lpStartAddress, lpParameter).detach();
    } catch (const std::system_error&) {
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

BOOL CloseHandle(HANDLE hObject) {
    {
        std::lock_guard lock(threadHandles().mutex);
        if (threadHandles().open.erase(hObject) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete static_cast<ThreadRecord*>(hObject);
    return TRUE;
}
