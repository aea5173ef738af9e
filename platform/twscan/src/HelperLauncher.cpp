#include "HelperLauncher.h"

#include "HelperChannel.h"

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/prctl.h>
#include <unistd.h>

namespace twscan {

namespace {

// Between fork and exec only async-signal-safe calls: the program has other threads.
[[noreturn]] void becomeHelper(const char* path, int childSocket, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) // the library went before the signal was asked for
        _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (childSocket == kHelperSocketFd)
        fcntl(childSocket, F_SETFD, 0);
    else if (dup2(childSocket, kHelperSocketFd) < 0)
        _exit(127);
    char* const argv[] = {const_cast<char*>(path), nullptr};
    execv(path, argv);
    _exit(127);
}

} // namespace

HelperLauncher& HelperLauncher::instance() {
    static HelperLauncher launcher;
    return launcher;
}

HelperLauncher::HelperLauncher() : m_thread([this] { serve(); }) {}

HelperLauncher::~HelperLauncher() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

void HelperLauncher::serve() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
    }
}

pid_t HelperLauncher::launch(const std::string& path, int childSocket) {
    std::packaged_task<pid_t()> fork([&path, childSocket] {
        const pid_t parent = getpid();
        const pid_t pid = ::fork();
        if (pid == 0)
            becomeHelper(path.c_str(), childSocket, parent);
        return pid;
    });
    std::future<pid_t> pid = fork.get_future();
    {
        // Signalled under the lock: a caller on a detached thread (a search for devices) is then
        // ordered before the launcher's end, which destroys the condition at exit.
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return -1;
        m_jobs.emplace_back([&fork] { fork(); });
        m_changed.notify_one();
    }
    return pid.get();
}

} // namespace twscan
