#include "HelperProcess.h"

#include "HelperLauncher.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace twscan {

namespace {

constexpr const char* kProgramName = "twscan-helper";
// A helper closes its device and ends within this once its socket is closed, or is killed.
constexpr auto kLeaveGrace = std::chrono::seconds(2);
// A killed helper is normally gone within moments.
constexpr auto kDyingGrace = std::chrono::milliseconds(500);

} // namespace

std::string HelperProcess::programPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HelperProcess::programPath), &info) && info.dli_fname) {
        const auto beside = std::filesystem::path(info.dli_fname).parent_path() / kProgramName;
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return TWSCAN_HELPER_BUILD_PATH;
}

std::unique_ptr<HelperProcess> HelperProcess::start() {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    orl::FileDescriptor ours(sockets[0]);
    orl::FileDescriptor theirs(sockets[1]);
    const pid_t pid = HelperLauncher::instance().launch(programPath(), theirs.get());
    if (pid < 0)
        return nullptr;
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, std::move(ours)));
}

std::unique_ptr<HelperProcess> HelperProcess::adopt(pid_t pid, orl::FileDescriptor socket) {
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, std::move(socket)));
}

HelperProcess::~HelperProcess() {
    // Closing the socket tells the helper to close its device and go.
    m_channel.close();
    waitForExit(kLeaveGrace);
    kill();
}

void HelperProcess::kill() {
    if (m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    if (waitForExit(kDyingGrace))
        return;
    // A driver stuck in the kernel dies only when its call returns: nobody's thread waits for that
    // but one of its own.
    std::thread([pid = m_pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    m_reaped = true;
}

bool HelperProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reap() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_reaped;
}

bool HelperProcess::reap() {
    if (m_reaped)
        return true;
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(m_pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    m_reaped = got == m_pid || (got < 0 && errno == ECHILD);
    return m_reaped;
}

} // namespace twscan
