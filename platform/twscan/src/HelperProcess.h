// One scanner helper process as the library sees it: started, talked to over its socket, and ended:
// asked to go by closing the socket, killed when it does not, and always reaped: by the caller when it
// is gone within moments, else by a thread of its own, so that no caller waits on a driver stuck in the
// kernel.
#pragma once

#include "HelperChannel.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace twscan {

class HelperProcess {
public:
    // Nothing when the helper program cannot be found or started.
    static std::unique_ptr<HelperProcess> start();
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    HelperChannel& channel() { return m_channel; }
    pid_t pid() const { return m_pid; }
    // Ends it at once, for a helper that hangs; never waits long.
    void kill();
    // A process of the caller's (a test's fake helper) talked to over `socket`.
    static std::unique_ptr<HelperProcess> adopt(pid_t pid, orl::FileDescriptor socket);

    // The helper program: installed beside the library, or the build tree's.
    static std::string programPath();

private:
    HelperProcess(pid_t pid, orl::FileDescriptor socket) : m_pid(pid), m_channel(std::move(socket)) {}
    bool reap();
    // Reaps it once gone, waiting at most `limit`; whether it is.
    bool waitForExit(std::chrono::milliseconds limit);

    pid_t m_pid;
    HelperChannel m_channel;
    bool m_reaped = false;
};

} // namespace twscan
