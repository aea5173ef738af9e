// The scanner's helper process: the only process that loads SANE and its backends. It answers the
// scanning library's requests one at a time (scans, and the dialogs' device list, options and
// preview), writing pages and previews into the files the library passes along;
// a cancel is acted on at once by the thread that reads the socket. When the library goes (its end
// of the socket closes), the helper closes the device and ends.
#pragma once

#include "HelperChannel.h"
#include "PageScanner.h"
#include "SaneDevice.h"
#include "ScanSettings.h"
#include "StoredOptions.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace twscan {

class HelperServer {
public:
    explicit HelperServer(orl::FileDescriptor socket) : m_channel(std::move(socket)) {}

    // Serves until the library has gone; never returns.
    [[noreturn]] void run();

private:
    void readRequests();
    void serve(HelperChannel::Received& request);
    void open();
    // The chosen device with the stored settings applied; nothing, with OpenFailed sent, when it
    // cannot be opened.
    std::unique_ptr<SaneDevice> openChosen(const ScanSettings& settings, std::vector<SkippedOption>& skipped);
    void listDevices(HelperMessage& request);
    void openSettings();
    void applySettings(HelperMessage& request);
    void setOption(HelperMessage& request);
    void preview(orl::FileDescriptor file);
    // Sends `message` with the open device's options added.
    void replyOptions(HelperMessage message);
    // Says now and then, while the device sends data, how many bytes it has sent.
    std::function<void(std::size_t)> progressReporter();
    void startPage();
    void scanPage(HelperMessage& request, orl::FileDescriptor file);
    void cancel();
    void setDevice(std::unique_ptr<SaneDevice> device);
    void reply(const HelperMessage& message);
    [[noreturn]] void leave();

    HelperChannel m_channel;
    std::mutex m_queueMutex;
    std::condition_variable m_queued;
    std::deque<HelperChannel::Received> m_queue;
    bool m_libraryGone = false;

    std::unique_ptr<SaneDevice> m_device; // the serving thread's
    PageFormat m_format;
    // Cancelling must not wait for the page being read, so it has its own lock and flag.
    std::mutex m_cancelMutex;
    SaneDevice* m_cancelDevice = nullptr;
    std::atomic<bool> m_cancelRequested{false};
};

} // namespace twscan
