// The scanner's helper process, started by the scanning library with its end of a socket as
// descriptor kHelperSocketFd. Run by hand it finds no socket and ends.
#include "HelperServer.h"

#include <csignal>

int main() {
    // The library decides when its helper ends: an interrupt typed at the terminal is the station's.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    twscan::HelperServer(orl::FileDescriptor(twscan::kHelperSocketFd)).run();
}
