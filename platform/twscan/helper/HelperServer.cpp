#include "HelperServer.h"

#include "DeviceChoice.h"
#include "DeviceOptions.h"
#include "SettingsStore.h"
#include "StoredOptions.h"
#include "TiffPageWriter.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace twscan {

namespace {

using Clock = std::chrono::steady_clock;

// How often a device that keeps sending data says so: often enough for any stall limit, rarely
// enough to cost nothing.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// A device that does not close within this after the library has gone is left as it is.
constexpr auto kClosingGrace = std::chrono::seconds(3);

HelperMessage outcomeReply(HelperReply kind, PageOutcome outcome) {
    HelperMessage message(kind);
    message.putInt(static_cast<int>(outcome));
    return message;
}

} // namespace

void HelperServer::run() {
    std::thread reader([this] { readRequests(); });
    reader.detach(); // the process ends with _exit, whichever thread gets there first
    for (;;) {
        std::unique_lock lock(m_queueMutex);
        m_queued.wait(lock, [this] { return !m_queue.empty() || m_libraryGone; });
        if (m_queue.empty())
            break;
        HelperChannel::Received request = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        serve(request);
    }
    leave();
}

void HelperServer::leave() {
    setDevice(nullptr);
    ::_exit(0);
}

void HelperServer::readRequests() {
    for (;;) {
        HelperChannel::Received received = m_channel.receive(std::chrono::milliseconds(-1));
        if (received.result == HelperChannel::Result::Timeout)
            continue;
        if (received.result == HelperChannel::Result::Closed)
            break;
        if (received.message->is(HelperRequest::Cancel)) {
            cancel();
            continue;
        }
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(received));
        m_queued.notify_one();
    }
    cancel();
    {
        std::lock_guard lock(m_queueMutex);
        m_libraryGone = true;
        m_queued.notify_one();
    }
    // A driver that hangs even in closing does not keep the helper alive.
    std::this_thread::sleep_for(kClosingGrace);
    ::_exit(0);
}

void HelperServer::serve(HelperChannel::Received& request) {
    HelperMessage& message = *request.message;
    if (message.is(HelperRequest::Open))
        open();
    else if (message.is(HelperRequest::Start))
        startPage();
    else if (message.is(HelperRequest::Scan))
        scanPage(message, std::move(request.passedFd));
}

void HelperServer::reply(const HelperMessage& message) {
    m_channel.send(message);
}

void HelperServer::setDevice(std::unique_ptr<SaneDevice> device) {
    {
        std::lock_guard lock(m_cancelMutex);
        m_cancelDevice = device.get();
    }
    // The old device closes outside the lock: a cancel never waits for a driver.
    std::swap(m_device, device);
}

void HelperServer::cancel() {
    m_cancelRequested = true;
    std::lock_guard lock(m_cancelMutex);
    if (m_cancelDevice)
        m_cancelDevice->cancelFromAnyThread();
}

void HelperServer::open() {
    const ScanSettings settings = SettingsStore::load();
    const DeviceChoice choice = chooseDevice(settings);
    SANE_Status status = SANE_STATUS_GOOD;
    auto device = SaneDevice::open(choice.name, status);
    if (!device) {
        HelperMessage failed(HelperReply::OpenFailed);
        failed.putInt(choice.named).putText(choice.name).putInt(status);
        reply(failed);
        return;
    }
    DeviceOptions options(*device);
    options.apply(settings);
    const auto skipped = StoredOptions::apply(*device, SettingsStore::deviceOptions(choice.name));
    const std::optional<ScanArea> area = options.area();
    const double dpi = options.resolution();
    m_format = PageFormat{options.mode() == ColourMode::BlackWhite, dpi, dpi};
    HelperMessage opened(HelperReply::Opened);
    opened.putText(choice.name).putInt(static_cast<int>(options.mode())).putInt(static_cast<int>(options.source()));
    opened.putInt(area.has_value()).putDouble(area ? area->left : 0).putDouble(area ? area->top : 0);
    opened.putDouble(area ? area->width : 0).putDouble(area ? area->height : 0).putDouble(dpi);
    opened.putInt(static_cast<std::int64_t>(skipped.size()));
    for (const SkippedOption& option : skipped)
        opened.putText(option.name).putText(option.value).putInt(static_cast<int>(option.reason));
    m_cancelRequested = false;
    setDevice(std::move(device));
    reply(opened);
}

void HelperServer::startPage() {
    if (!m_device) {
        reply(outcomeReply(HelperReply::Started, PageOutcome::DeviceError));
        return;
    }
    reply(outcomeReply(HelperReply::Started, PageScanner(*m_device, m_cancelRequested).start()));
}

void HelperServer::scanPage(HelperMessage& request, orl::FileDescriptor file) {
    bool started = false;
    if (!m_device || !file || !request.take(started)) {
        reply(outcomeReply(HelperReply::Done, PageOutcome::DeviceError));
        return;
    }
    Clock::time_point lastProgress = Clock::now();
    PageScanner scanner(*m_device, m_cancelRequested, [this, &lastProgress] {
        const Clock::time_point now = Clock::now();
        if (now - lastProgress >= kProgressInterval) {
            lastProgress = now;
            reply(HelperMessage(HelperReply::Progress));
        }
    });
    if (!started) {
        const PageOutcome start = scanner.start();
        reply(outcomeReply(HelperReply::Started, start));
        if (start != PageOutcome::Written) {
            reply(outcomeReply(HelperReply::Done, start));
            return;
        }
    }
    TiffPageWriter writer(file.get());
    PageOutcome outcome = scanner.scan(writer, m_format, true);
    if (outcome == PageOutcome::Written && !writer.finish())
        outcome = PageOutcome::WriteFailed;
    HelperMessage done = outcomeReply(HelperReply::Done, outcome);
    done.putDouble(writer.busyMilliseconds());
    reply(done);
}

} // namespace twscan
