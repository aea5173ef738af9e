/*
 * Tracks which module's state is current on each thread and in what order modules are searched for
 * resources. The accessors for handles, application object and name all go through
 * AfxGetModuleState, so they follow the calling thread's module. The chain of further modules is
 * shared by all threads and is touched only under its mutex.
 */
#include <classlib/AFX_MODULE_STATE.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Null means the application's own state. A new thread starts with null; it does not inherit the
// module of the thread that started it.
thread_local AFX_MODULE_STATE* t_currentState = nullptr;

std::mutex& chainMutex() {
    static std::mutex mutex;
    return mutex;
}

// A function-local static is built on first use, so a module may register itself during static
// initialization.
std::vector<AFX_MODULE_STATE*>& resourceChain() {
    static std::vector<AFX_MODULE_STATE*> chain;
    return chain;
}

void appendOnce(std::vector<AFX_MODULE_STATE*>& order, AFX_MODULE_STATE* state) {
    if (state && std::find(order.begin(), order.end(), state) == order.end())
        order.push_back(state);
}

} // namespace

// The module's handle is the address of its state: opaque to callers, unique per module.
AFX_MODULE_STATE::AFX_MODULE_STATE(BOOL bDLL)
    : m_bDLL(bDLL), m_hCurrentInstanceHandle(reinterpret_cast<HINSTANCE>(this)),
      m_hCurrentResourceHandle(reinterpret_cast<HINSTANCE>(this)) {}

AFX_MODULE_STATE* AfxGetAppModuleState() {
    static AFX_MODULE_STATE appState;
    return &appState;
}

AFX_MODULE_STATE* AfxGetModuleState() {
    return t_currentState ? t_currentState : AfxGetAppModuleState();
}

// Returns the raw previous pointer, which may be null; passing it back restores the thread
// exactly.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNew) {
    return std::exchange(t_currentState, pNew);
}

void AfxAddToResourceChain(AFX_MODULE_STATE* pState) {
    std::lock_guard lock(chainMutex());
    appendOnce(resourceChain(), pState);
}

void AfxRemoveFromResourceChain(AFX_MODULE_STATE* pState) {
    std::lock_guard lock(chainMutex());
    std::erase(resourceChain(), pState);
}

// Current module first, then the application, then the chain, each once: with B current and a
// chain of A, B the order is B, application, A. The result is a copy, so callers walk it without
// the lock.
std::vector<AFX_MODULE_STATE*> AfxGetResourceSearchOrder() {
    std::vector<AFX_MODULE_STATE*> order;
    appendOnce(order, AfxGetModuleState());
    appendOnce(order, AfxGetAppModuleState());
    std::lock_guard lock(chainMutex());
    for (AFX_MODULE_STATE* state : resourceChain())
        appendOnce(order, state);
    return order;
}

HINSTANCE AfxGetInstanceHandle() {
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCWSTR AfxGetAppName() {
    return AfxGetModuleState()->m_lpszCurrentAppName;
}
