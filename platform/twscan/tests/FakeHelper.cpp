/*
 * Forks a child that plays a prepared script over a socket pair, and writes the option reports
 * that such replies can carry. The parent's end goes to HelperProcess::adopt with the child's pid.
 * The child sends one group of replies per request and never looks at what the request says.
 */
#include "FakeHelper.h"

#include <base/FileDescriptor.h>

#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace twscan::test {

namespace {

// Between fork and exit only calls that are safe in a child of a program with threads.
[[noreturn]] void serve(int socket, const FakeScript& script) {
    static char request[1 << 16];
    for (const std::vector<FakeReply>& replies : script) {
        if (::recv(socket, request, sizeof request, 0) <= 0)
            ::_exit(0);
        for (const FakeReply& reply : replies)
            for (int n = 0; reply.times == 0 || n < reply.times; ++n) {
                const std::string& bytes = reply.message.bytes();
                // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; that
                // error is also what ends a reply with times 0.
                if (::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0)
                    ::_exit(0);
                if (reply.pauseMilliseconds > 0)
                    ::usleep(static_cast<useconds_t>(reply.pauseMilliseconds) * 1000);
            }
    }
    // Keeps the socket open after the script, so the library meets silence rather than a closed
    // connection.
    while (::recv(socket, request, sizeof request, 0) > 0) {
    }
    ::_exit(0);
}

} // namespace

std::unique_ptr<HelperProcess> startFakeHelper(const FakeScript& script) {
    int sockets[2];
    // SOCK_SEQPACKET keeps message boundaries: one recv takes one request, and each send arrives
    // as one message.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    orl::FileDescriptor ours(sockets[0]);
    orl::FileDescriptor theirs(sockets[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // While the child held a copy of the parent's end, its recv would never report that the
        // library had gone.
        ours.reset();
        serve(theirs.get(), script);
    }
    if (pid < 0)
        return nullptr;
    return HelperProcess::adopt(pid, std::move(ours));
}

std::string wordBytes(SANE_Word word) {
    std::string bytes(sizeof word, '\0');
    std::memcpy(bytes.data(), &word, sizeof word);
    return bytes;
}

void putFakeOptions(HelperMessage& message, const std::vector<FakeOption>& options) {
    // SANE's option 0 holds the option count and counts itself, so two options are announced as 3.
    message.putInt(static_cast<std::int64_t>(options.size()) + 1);
    for (const FakeOption& o : options) {
        message.putInt(true).putInt(true).putText(o.name).putText(o.name).putText("");
        message.putInt(o.type).putInt(SANE_UNIT_NONE).putInt(o.size).putInt(o.cap).putInt(o.constraint);
        if (o.constraint == SANE_CONSTRAINT_WORD_LIST)
            message.putInt(static_cast<std::int64_t>(o.words.size()));
        // A range's words go out without a count; only a word list is preceded by its length.
        for (SANE_Word w : o.words)
            message.putInt(w);
        message.putInt(!o.value.empty());
        if (!o.value.empty())
            message.putText(o.value);
    }
    message.putInt(false).putInt(0).putInt(0);
}

} // namespace twscan::test
