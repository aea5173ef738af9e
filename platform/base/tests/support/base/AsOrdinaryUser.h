// Root reads every file whatever its permissions. A case about a file its reader may not read runs
// as an ordinary user: in the test's own process when it is one, else in a child process that has
// become `nobody` (its checks report through the answer, as a child's expectations reach no one).
#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orl::test {

constexpr uid_t kNobody = 65534;

// Whether `check` passed as an ordinary user.
inline bool AsOrdinaryUser(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const bool passed = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                            ::setresuid(kNobody, kNobody, kNobody) == 0 && check();
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder becomes writable for the user AsOrdinaryUser runs as.
inline void LetOrdinaryUserWrite(const std::filesystem::path& folder) {
    if (::geteuid() == 0 && ::chown(folder.c_str(), kNobody, kNobody) != 0)
        std::filesystem::permissions(folder, std::filesystem::perms::all);
}

} // namespace orl::test
