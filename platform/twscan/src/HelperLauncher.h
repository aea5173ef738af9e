// Starts the scanner's helper processes from one thread of the library's own that lives as long as
// the library: each helper asks the kernel to kill it when that thread ends (PR_SET_PDEATHSIG
// follows the thread that forked, not the process), which happens when the library is unloaded, the
// program quits or is killed, whichever thread of the program asked for the helper.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace twscan {

class HelperLauncher {
public:
    static HelperLauncher& instance();
    ~HelperLauncher();

    // Runs the program at `path` with `childSocket` as its descriptor kHelperSocketFd; its pid, or -1.
    pid_t launch(const std::string& path, int childSocket);

private:
    HelperLauncher();
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace twscan
