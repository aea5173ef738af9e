/*
 * Carries each HelperMessage as one packet on the socket, with an optional descriptor travelling
 * beside it as SCM_RIGHTS control data. send() and close() share m_sending, so the socket is not
 * reset in the middle of a send. receive() waits without that lock, so a long wait does not hold
 * up senders.
 */
#include "HelperChannel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace twscan {

namespace {

// Larger than any message of the protocol; a longer one is broken.
constexpr std::size_t kMaxMessage = 256 * 1024;

} // namespace

bool HelperChannel::send(const HelperMessage& message, int passedFd) {
    const std::string& bytes = message.bytes();
    iovec io{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passedFd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passedFd, sizeof(int));
    }
    std::lock_guard lock(m_sending);
    ssize_t sent;
    do
        sent = ::sendmsg(m_socket.get(), &header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // An error (-1) and a short count both come out as false.
    return sent == static_cast<ssize_t>(bytes.size());
}

void HelperChannel::close() {
    std::lock_guard lock(m_sending);
    m_socket.reset();
}

HelperChannel::Received HelperChannel::receive(std::chrono::milliseconds timeout) {
    Received received;
    pollfd p{m_socket.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
    // A signal that interrupts the wait also gives Timeout, possibly long before `timeout` has
    // passed: a caller with a deadline must look at the clock itself.
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        received.result = Result::Timeout;
        return received;
    }
    std::string bytes(kMaxMessage, '\0');
    iovec io{bytes.data(), bytes.size()};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(m_socket.get(), &header, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    // Taken over before the message is judged, so that a descriptor arriving with a rejected
    // message still has an owner in `received`.
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int))) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
            received.passedFd = orl::FileDescriptor(fd);
        }
    // The result is still Closed here. 0 is the end of the connection, MSG_TRUNC a message over
    // the 262144 bytes of the buffer, MSG_CTRUNC more control data than the one descriptor there
    // is room for.
    if (got <= 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)))
        return received;
    bytes.resize(static_cast<std::size_t>(got));
    received.result = Result::Message;
    received.message = HelperMessage::fromBytes(std::move(bytes));
    return received;
}

} // namespace twscan
