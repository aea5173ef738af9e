// One end of the socket between the scanning library and its helper process: whole messages, each
// with at most one file descriptor passed along (a page's file).
#pragma once

#include "HelperMessage.h"
#include <base/FileDescriptor.h>

#include <chrono>
#include <mutex>
#include <optional>

namespace twscan {

// The descriptor under which the helper process finds its end of the socket.
inline constexpr int kHelperSocketFd = 3;

class HelperChannel {
public:
    explicit HelperChannel(orl::FileDescriptor socket) : m_socket(std::move(socket)) {}

    // From any thread; false when the other end is gone.
    bool send(const HelperMessage& message, int passedFd = -1);

    enum class Result { Message, Timeout, Closed };
    struct Received {
        Result result = Result::Closed;
        std::optional<HelperMessage> message;
        orl::FileDescriptor passedFd;
    };
    // Waits at most `timeout` (negative: for ever) for the next message. A broken message counts as a
    // closed channel: the other end is not to be trusted any more.
    Received receive(std::chrono::milliseconds timeout);

    // For watching it in an event loop.
    int descriptor() const { return m_socket.get(); }

    // Closes this end: the other sees the channel closed.
    void close();

private:
    orl::FileDescriptor m_socket;
    std::mutex m_sending;
};

} // namespace twscan
