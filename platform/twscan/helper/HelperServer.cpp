/*
 * Divides the work between two threads. The reader thread takes messages off the socket, acts on
 * cancels itself and queues the rest; the thread in run() serves the queue in order and makes the
 * other device calls. The queue and m_libraryGone are shared under m_queueMutex, the cancel
 * pointer under m_cancelMutex. Open or OpenSettings has to succeed before pages, options or
 * previews can work, because those use the device kept in m_device. The order of the fields put
 * into a reply is part of the protocol, so it must change together with the library's reading
 * side.
 */
#include "HelperServer.h"

#include "CommonSettingsWriter.h"
#include "DeviceChoice.h"
#include "DeviceOptions.h"
#include "OpeningSettings.h"
#include "OptionReport.h"
#include "OptionSnapshot.h"
#include "PreviewScan.h"
#include "SaneRuntime.h"
#include "SettingsStore.h"
#include "StoredOptions.h"
#include "TiffPageWriter.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace twscan {

namespace {

using Clock = std::chrono::steady_clock;

// How often a device that keeps sending data says so: often enough for any stall limit, rarely
// enough to cost nothing.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// Resolution of the preview: enough to see the page, quick on any scanner.
constexpr double kPreviewDpi = 50;
// A device that does not close within this after the library has gone is left as it is.
constexpr auto kClosingGrace = std::chrono::seconds(3);

HelperMessage outcomeReply(HelperReply kind, PageOutcome outcome) {
    HelperMessage message(kind);
    message.putInt(static_cast<int>(outcome));
    return message;
}

// The page's outcome, the writer's time and the page as written (for the library to check the file
// against); a page never begun has no writer.
HelperMessage doneReply(PageOutcome outcome, const TiffPageWriter* writer = nullptr) {
    HelperMessage message = outcomeReply(HelperReply::Done, outcome);
    message.putDouble(writer ? writer->busyMilliseconds() : 0);
    // A page without a writer still sends kind, width and rows, so the reply has the same fields
    // for every outcome.
    message.putInt(static_cast<int>(writer ? writer->kind() : PageKind::Grey));
    message.putInt(writer ? writer->width() : 0).putInt(writer ? writer->rowsWritten() : 0);
    return message;
}

} // namespace

// Leaves the loop when the queue is empty and the library has gone, so requests queued before the
// socket closed are still served, as far as the closing grace allows.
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
        // Unlocked before serving, so that the reader can go on queueing and cancelling while a
        // page is being scanned.
        lock.unlock();
        serve(request);
    }
    leave();
}

void HelperServer::leave() {
    // Closes the device explicitly, as _exit runs no destructors. A normal exit would tear down
    // static objects while the detached reader may still be running.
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
        // Handled here because a queued cancel would wait behind the very scan it is meant to
        // stop.
        if (received.message->is(HelperRequest::Cancel)) {
            cancel();
            continue;
        }
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(received));
        m_queued.notify_one();
    }
    // Stops a page still being read, so that the serving thread gets back to its queue and notices
    // that the library has gone.
    cancel();
    {
        // Set under the queue's lock, or the serving thread could miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_queueMutex);
        m_libraryGone = true;
        m_queued.notify_one();
    }
    // A driver that hangs even in closing does not keep the helper alive.
    std::this_thread::sleep_for(kClosingGrace);
    ::_exit(0);
}

// Runs on the serving thread. A message of a kind not named here is dropped without a reply.
void HelperServer::serve(HelperChannel::Received& request) {
    HelperMessage& message = *request.message;
    if (message.is(HelperRequest::Open))
        open();
    else if (message.is(HelperRequest::Start))
        startPage();
    else if (message.is(HelperRequest::Scan))
        scanPage(message, std::move(request.passedFd));
    else if (message.is(HelperRequest::ListDevices))
        listDevices(message);
    else if (message.is(HelperRequest::OpenSettings))
        openSettings();
    else if (message.is(HelperRequest::Apply))
        applySettings(message);
    else if (message.is(HelperRequest::SetOption))
        setOption(message);
    else if (message.is(HelperRequest::Preview))
        preview(std::move(request.passedFd));
}

void HelperServer::reply(const HelperMessage& message) {
    m_channel.send(message);
}

void HelperServer::setDevice(std::unique_ptr<SaneDevice> device) {
    {
        // The cancel pointer moves to the new device before the old one is destroyed. A cancel
        // already using the old device holds this lock, so the old device outlives that call.
        // After the swap the old device sits in the parameter and goes with it.
        std::lock_guard lock(m_cancelMutex);
        m_cancelDevice = device.get();
    }
    // The old device closes outside the lock: a cancel never waits for a driver.
    std::swap(m_device, device);
}

void HelperServer::cancel() {
    // The flag comes first, so it is already set when the device call makes a running read return.
    // With no device open, the flag alone records the cancel.
    m_cancelRequested = true;
    std::lock_guard lock(m_cancelMutex);
    if (m_cancelDevice)
        m_cancelDevice->cancelFromAnyThread();
}

// Does not touch m_device: the caller installs the result, and a failure leaves the current device
// in place.
std::unique_ptr<SaneDevice> HelperServer::openChosen(const ScanSettings& settings,
                                                     std::vector<SkippedOption>& skipped) {
    const DeviceChoice choice = chooseDevice(settings);
    SANE_Status status = SANE_STATUS_GOOD;
    auto device = SaneDevice::open(choice.name, status);
    if (!device) {
        HelperMessage failed(HelperReply::OpenFailed);
        failed.putInt(choice.named).putText(choice.name).putInt(status);
        reply(failed);
        return nullptr;
    }
    const OpeningSettings opening = openingSettings(choice, settings, SettingsStore::deviceOptions(choice.name));
    CommonSettingsWriter(*device).apply(opening.common);
    // Applied after the common settings, so a stored device option has the last word where both
    // touch the same one. Options that could not be applied are handed back for the caller to
    // report.
    skipped = StoredOptions::apply(*device, opening.options);
    return device;
}

void HelperServer::open() {
    const ScanSettings settings = SettingsStore::load();
    std::vector<SkippedOption> skipped;
    auto device = openChosen(settings, skipped);
    if (!device)
        return;
    // Mode, source, area and resolution are read back from the device, which may have rounded or
    // refused what was asked for.
    const DeviceOptions options(*device);
    const std::optional<ScanArea> area = options.area();
    const double dpi = options.resolution();
    // Kept for the pages that follow: scanPage() hands it to the scanner.
    m_format = PageFormat{options.mode() == ColourMode::BlackWhite, dpi, dpi};
    HelperMessage opened(HelperReply::Opened);
    opened.putText(device->name()).putInt(static_cast<int>(options.mode())).putInt(static_cast<int>(options.source()));
    opened.putInt(area.has_value()).putDouble(area ? area->left : 0).putDouble(area ? area->top : 0);
    opened.putDouble(area ? area->width : 0).putDouble(area ? area->height : 0).putDouble(dpi);
    opened.putInt(static_cast<std::int64_t>(skipped.size()));
    for (const SkippedOption& option : skipped)
        opened.putText(option.name).putText(option.value).putInt(static_cast<int>(option.reason));
    // Clears a cancel left from earlier work before the new device can be cancelled; clearing it
    // after setDevice() could wipe out a fresh one. The reply goes last, when m_device is ready
    // for the next request.
    m_cancelRequested = false;
    setDevice(std::move(device));
    reply(opened);
}

// The count and the time live in the returned function, so every page or preview starts from zero.
// The message carries the total so far, not the increase: two blocks of 32768 bytes after 120 and
// 240 ms give one message, with 65536. A device that sends nothing causes no messages.
std::function<void(std::size_t)> HelperServer::progressReporter() {
    return [this, lastProgress = Clock::now(), bytes = std::int64_t{0}](std::size_t more) mutable {
        bytes += static_cast<std::int64_t>(more);
        const Clock::time_point now = Clock::now();
        if (now - lastProgress >= kProgressInterval) {
            lastProgress = now;
            HelperMessage progress(HelperReply::Progress);
            progress.putInt(bytes);
            reply(progress);
        }
    };
}

// Starts a page without reading it. A Scan request can then carry a true `started`, and scanPage()
// skips its own start.
void HelperServer::startPage() {
    if (!m_device) {
        reply(outcomeReply(HelperReply::Started, PageOutcome::DeviceError));
        return;
    }
    reply(outcomeReply(HelperReply::Started, PageScanner(*m_device, m_cancelRequested).start()));
}

// Every path ends in one Done reply. Started is sent before it when the request says that the page
// was not started yet, even if starting fails; a failed start then repeats its outcome in Done.
void HelperServer::scanPage(HelperMessage& request, orl::FileDescriptor file) {
    bool started = false;
    if (!m_device || !file || !request.take(started)) {
        reply(doneReply(PageOutcome::DeviceError));
        return;
    }
    PageScanner scanner(*m_device, m_cancelRequested, progressReporter());
    if (!started) {
        const PageOutcome start = scanner.start();
        reply(outcomeReply(HelperReply::Started, start));
        if (start != PageOutcome::Written) {
            reply(doneReply(start));
            return;
        }
    }
    TiffPageWriter writer(file.get());
    PageOutcome outcome = scanner.scan(writer, m_format, true);
    // A page counts as written once the file is finished too. Other outcomes keep their own reason
    // and skip finish(), while the reply still tells the rows written so far.
    if (outcome == PageOutcome::Written && !writer.finish())
        outcome = PageOutcome::WriteFailed;
    reply(doneReply(outcome, &writer));
}


void HelperServer::listDevices(HelperMessage& request) {
    bool localOnly = false;
    request.take(localOnly);
    const std::vector<DeviceEntry> devices = SaneRuntime::instance().listDevices(localOnly);
    HelperMessage found(HelperReply::Devices);
    found.putInt(static_cast<std::int64_t>(devices.size()));
    for (const DeviceEntry& d : devices)
        found.putText(d.name).putText(d.vendor).putText(d.model).putText(d.type);
    reply(found);
}

void HelperServer::openSettings() {
    std::vector<SkippedOption> skipped; // the settings dialog shows what the device took
    auto device = openChosen(SettingsStore::load(), skipped);
    if (!device)
        return;
    HelperMessage opened(HelperReply::SettingsOpened);
    opened.putText(device->name());
    putOptionReport(opened, *device);
    setDevice(std::move(device));
    reply(opened);
}

// Without an open device the message goes out with no option report behind it.
void HelperServer::replyOptions(HelperMessage message) {
    if (m_device)
        putOptionReport(message, *m_device);
    reply(message);
}

// The request carries a flag and a value for all four settings, wanted or not. All of it is read
// before anything is applied, so a request cut short changes nothing. With just the resolution
// flagged at 300, the other settings stay unset in `change`. The reply shows the options as they
// stand afterwards, in either case.
void HelperServer::applySettings(HelperMessage& request) {
    ScanSettings change;
    bool hasMode = false, hasResolution = false, hasSource = false, hasArea = false;
    ColourMode mode = ColourMode::Colour;
    PaperSource source = PaperSource::Flatbed;
    double dpi = 0;
    ScanArea area;
    if (m_device && request.take(hasMode) && request.takeKind(mode, ColourMode::Colour) && request.take(hasResolution) &&
        request.takeDouble(dpi) && request.take(hasSource) && request.takeKind(source, PaperSource::Duplex) && request.take(hasArea) &&
        request.takeDouble(area.left) && request.takeDouble(area.top) && request.takeDouble(area.width) &&
        request.takeDouble(area.height)) {
        if (hasMode)
            change.mode = mode;
        if (hasResolution)
            change.resolution = dpi;
        if (hasSource)
            change.source = source;
        if (hasArea)
            change.area = area;
        CommonSettingsWriter(*m_device).apply(change);
    }
    replyOptions(HelperMessage(HelperReply::Options));
}

void HelperServer::setOption(HelperMessage& request) {
    SANE_Int index = 0;
    bool press = false;
    std::string bytes;
    // Stays the answer when there is no device, the request cannot be read, the index names no
    // settable option or the option has no value.
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Int info = 0;
    const SANE_Option_Descriptor* d = nullptr;
    if (m_device && request.take(index) && request.take(press) && request.takeText(bytes))
        d = index > 0 ? sane_get_option_descriptor(m_device->handle(), index) : nullptr;
    if (d && press) {
        status = m_device->press(index, &info);
    } else if (d && d->size > 0) {
        // The backend reads a value of the option's full size, whatever the library sent.
        std::string value(static_cast<std::size_t>(d->size), '\0');
        // For an option of 4 bytes, 2 bytes sent are followed by two zeros, and of 6 bytes sent
        // the first 4 are used.
        value.replace(0, std::min(bytes.size(), value.size()), bytes, 0, std::min(bytes.size(), value.size()));
        status = m_device->setValue(index, value.data(), &info);
    }
    HelperMessage set(HelperReply::OptionSet);
    // The whole option report follows, as setting one option can change others in SANE.
    set.putInt(status).putText(sane_strstatus(status)).putInt(info);
    replyOptions(std::move(set));
}

void HelperServer::preview(orl::FileDescriptor file) {
    HelperMessage done(HelperReply::PreviewDone);
    if (!m_device || !file) {
        done.putInt(false).putInt(0).putInt(0).putInt(0);
        replyOptions(std::move(done));
        return;
    }
    // The preview's own settings are put back once it is done.
    const OptionSnapshot before(*m_device);
    ScanSettings whole;
    whole.resolution = kPreviewDpi;
    whole.area = DeviceOptions(*m_device).maximumArea();
    CommonSettingsWriter(*m_device).apply(whole);
    m_device->setBool(SANE_NAME_PREVIEW, true);
    m_cancelRequested = false;
    const auto frame = scanPreview(*m_device, m_cancelRequested, file.get(), progressReporter());
    // Restored before the reply, so that the options reported are the user's and not those of the
    // preview.
    before.restore(*m_device);
    done.putInt(frame.has_value()).putInt(frame ? static_cast<int>(frame->kind) : 0);
    done.putInt(frame ? frame->width : 0).putInt(frame ? frame->rows : 0);
    replyOptions(std::move(done));
}

} // namespace twscan
