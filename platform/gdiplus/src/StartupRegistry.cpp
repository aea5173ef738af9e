/*
 * Keeps the live tokens in a set under a mutex and mirrors whether any are left in an atomic flag,
 * so active() answers without locking.
 */
#include "StartupRegistry.h"

#include <atomic>
#include <mutex>
#include <set>

namespace orl::gdiplus {

namespace {

std::mutex registryMutex;
std::set<ULONG_PTR> liveTokens;
ULONG_PTR nextToken = 1;
std::atomic<bool> anyLive{false};

} // namespace

Gdiplus::Status StartupRegistry::start(ULONG_PTR& token) {
    const std::lock_guard lock(registryMutex);
    token = nextToken++;
    liveTokens.insert(token);
    anyLive = true;
    return Gdiplus::Ok;
}

void StartupRegistry::shutdown(ULONG_PTR token) {
    const std::lock_guard lock(registryMutex);
    // An unknown or repeated token erases nothing, so other tokens stay live.
    liveTokens.erase(token);
    anyLive = !liveTokens.empty();
}

bool StartupRegistry::active() {
    return anyLive;
}

} // namespace orl::gdiplus
