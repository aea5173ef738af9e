/*
 * Sends scan and device-search requests to a helper process and blocks the calling thread until a
 * reply, a fault or a cancel ends the wait. Waiting is done in short polls, in await or in open's
 * own loop, and the static readers check each reply before its values are used. The first failure
 * is kept in m_fault, and later requests return it without waiting. cancel may run on another
 * thread, so it only records the time and sends a message; the waiting thread turns that into a
 * fault.
 */
#include "RemoteScanner.h"

#include "DataDeadline.h"
#include "SettingsFile.h"
#include "SettingsStore.h"

#include <cstdlib>

namespace twscan {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kDefaultStallLimit = std::chrono::seconds(60);
// A helper that has not answered a cancel within this is killed: quitting must not wait on a driver.
constexpr auto kCancelGrace = std::chrono::seconds(3);
// How often a wait looks at the clock and at a cancel.
constexpr auto kPoll = std::chrono::milliseconds(50);
// Beyond any device: numbers past these are a helper's nonsense.
constexpr double kMaxDpi = 100000;
constexpr double kMaxMillimetres = 100000;
constexpr double kMaxBusyMilliseconds = 24.0 * 3600 * 1000;
constexpr std::int64_t kMaxSkipped = 4096;

// Left and top may be negative, width and height may not: a left of -5 passes, a width of -1 does
// not. NaN fails both comparisons and is refused as well.
bool plausibleArea(const ScanArea& area) {
    const auto within = [](double mm, double low) { return mm >= low && mm <= kMaxMillimetres; };
    return within(area.left, -kMaxMillimetres) && within(area.top, -kMaxMillimetres) && within(area.width, 0) &&
           within(area.height, 0);
}

// Whole milliseconds of the steady clock, so that the time of a cancel fits an atomic integer and
// a change of the wall clock does not shift the grace period.
std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

RemoteScanner::RemoteScanner(std::chrono::milliseconds stallLimit, const std::atomic<bool>& cancelRequested)
    : RemoteScanner(HelperProcess::start(), stallLimit, cancelRequested) {}

// The cancel flag is held by reference and must outlive this object. A null helper sets the fault
// at once, which the requests test before they use m_helper.
RemoteScanner::RemoteScanner(std::unique_ptr<HelperProcess> helper, std::chrono::milliseconds stallLimit,
                             const std::atomic<bool>& cancelRequested)
    : m_stallLimit(stallLimit), m_cancelRequested(cancelRequested), m_helper(std::move(helper)) {
    if (!m_helper)
        m_fault = PageOutcome::DriverStopped;
}

std::chrono::milliseconds RemoteScanner::configuredStallLimit() {
    const auto file = SettingsFile::load(SettingsStore::filePath());
    const auto text = file ? file->value("scan", "stall-seconds") : std::nullopt;
    if (!text || text->empty())
        return kDefaultStallLimit;
    char* end = nullptr;
    const long seconds = std::strtol(text->c_str(), &end, 10);
    // The whole text must be a number from 1 to 86400: "90" gives 90 seconds, while "90s", "0" and
    // "86401" give the default. A number too large for long is clamped by strtol and fails the
    // upper bound.
    if (*end != '\0' || seconds <= 0 || seconds > 24 * 3600)
        return kDefaultStallLimit;
    return std::chrono::seconds(seconds);
}

// The first reason stays, so the channel closing after the kill does not replace it.
void RemoteScanner::fail(PageOutcome why) {
    if (m_fault)
        return;
    // A helper that ended because it was cancelled is no fault of the driver.
    m_fault = m_cancelRequested ? PageOutcome::Cancelled : why;
    if (m_helper)
        m_helper->kill();
}

// Without a fault this gives DeviceError, so it tells something about the helper only once
// failed() is true.
PageOutcome RemoteScanner::fault() const {
    return m_fault.value_or(PageOutcome::DeviceError);
}

std::optional<PageOutcome> RemoteScanner::overdue(const DataDeadline& deadline) const {
    // Loaded once, so that the test for 0 and the subtraction use the same value. The grace period
    // comes before the stall limit: when both have run out, the outcome is Cancelled.
    const std::int64_t cancelledAt = m_cancelledAt;
    if (cancelledAt != 0 && nowMilliseconds() - cancelledAt > std::chrono::milliseconds(kCancelGrace).count())
        return PageOutcome::Cancelled;
    if (deadline.passed())
        return PageOutcome::NotResponding;
    return std::nullopt;
}

// The wanted reply is looked for before the clock, so one that arrives late still counts. Other
// messages must be accepted by the deadline, and after them, as after an empty poll, overdue is
// asked. With a fault already set the loop is not entered and the helper is not touched.
std::optional<HelperMessage> RemoteScanner::await(HelperReply kind) {
    // Each wait has a deadline of its own, so waitStarted and waitDone can each take up to the
    // full limit.
    DataDeadline deadline(m_stallLimit);
    while (!m_fault) {
        HelperChannel::Received received = m_helper->channel().receive(kPoll);
        if (received.result == HelperChannel::Result::Closed) {
            fail(PageOutcome::DriverStopped);
        } else if (received.result == HelperChannel::Result::Message && received.message->is(kind)) {
            return std::move(received.message);
        } else if (received.result == HelperChannel::Result::Message && !deadline.heard(*received.message)) {
            fail(PageOutcome::DriverStopped);
        } else if (const auto why = overdue(deadline)) {
            // Whatever the helper sent meanwhile.
            fail(*why);
        }
    }
    return std::nullopt;
}

// Written is the good answer here. Failures return fault() and not DriverStopped itself, because
// fail may have recorded Cancelled.
PageOutcome RemoteScanner::outcomeIn(std::optional<HelperMessage>& reply) {
    PageOutcome outcome = PageOutcome::Written;
    if (!reply)
        return fault();
    // The helper reports the device's outcomes, never its own failing.
    if (!reply->takeKind(outcome, PageOutcome::Unsupported)) {
        fail(PageOutcome::DriverStopped);
        return fault();
    }
    return outcome;
}

std::optional<RemoteScanner::Opened> RemoteScanner::readOpened(HelperMessage& reply) {
    Opened opened;
    bool hasArea = false;
    ScanArea area;
    std::int64_t skipped = 0;
    // The fields are taken in the order they were sent, and the chain stops at the first broken
    // one. The four area numbers are in the message even without an area, but are checked only
    // when hasArea is set.
    bool whole = reply.takeText(opened.device) && reply.takeKind(opened.mode, ColourMode::Colour) &&
                 reply.takeKind(opened.source, PaperSource::Duplex) && reply.take(hasArea) &&
                 reply.takeDouble(area.left) && reply.takeDouble(area.top) && reply.takeDouble(area.width) &&
                 reply.takeDouble(area.height) && (!hasArea || plausibleArea(area)) &&
                 reply.takeDouble(opened.dpi) && opened.dpi >= 0 && opened.dpi <= kMaxDpi && reply.takeInt(skipped) &&
                 skipped >= 0 && skipped <= kMaxSkipped;
    // The count was bounded above, and the loop ends at the first entry that cannot be read; the
    // partly filled list is then dropped with the rest.
    for (std::int64_t i = 0; whole && i < skipped; ++i) {
        SkippedOption option;
        whole = reply.takeText(option.name) && reply.takeText(option.value) &&
                reply.takeKind(option.reason, SkippedOption::Reason::CommonSetting);
        opened.skipped.push_back(std::move(option));
    }
    if (!whole)
        return std::nullopt;
    if (hasArea)
        opened.area = area;
    return opened;
}

std::optional<RemoteScanner::Page> RemoteScanner::readDone(HelperMessage& reply) {
    Page page{PageOutcome::Written, 0, {}};
    AnnouncedPage& announced = page.announced;
    const bool whole = reply.takeKind(page.outcome, PageOutcome::Unsupported) &&
                       reply.takeDouble(page.busyMilliseconds) && page.busyMilliseconds >= 0 &&
                       page.busyMilliseconds <= kMaxBusyMilliseconds &&
                       reply.takeKind(announced.kind, PageKind::Colour) && reply.take(announced.width) &&
                       reply.take(announced.rows);
    // The announced size matters only for a written page; for another outcome it has to be
    // readable but not plausible.
    if (!whole || (page.outcome == PageOutcome::Written && !announced.plausible()))
        return std::nullopt;
    return page;
}

std::optional<std::vector<DeviceEntry>> RemoteScanner::readDevices(HelperMessage& reply) {
    std::int64_t count = 0;
    bool whole = reply.takeInt(count) && count >= 0;
    std::vector<DeviceEntry> devices;
    // A count larger than the entries that follow ends at the first one that cannot be read, and
    // the whole list is refused.
    for (std::int64_t i = 0; whole && i < count; ++i) {
        DeviceEntry& d = devices.emplace_back();
        whole = reply.takeText(d.name) && reply.takeText(d.vendor) && reply.takeText(d.model) &&
                reply.takeText(d.type);
    }
    if (!whole)
        return std::nullopt;
    return devices;
}

// Has a loop of its own because two kinds of reply are valid. Signs of life are not expected here:
// a message of another kind fails the helper, and the stall limit runs from the request without
// being moved.
std::variant<RemoteScanner::Opened, RemoteScanner::OpenFailed> RemoteScanner::open() {
    if (m_fault)
        return OpenFailed{{}, false, fault()};
    if (!m_helper->channel().send(HelperMessage(HelperRequest::Open)))
        fail(PageOutcome::DriverStopped);
    // The helper may answer either.
    Clock::time_point asked = Clock::now();
    for (;;) {
        HelperChannel::Received received = m_helper->channel().receive(kPoll);
        // A failed send also ends here after one poll; fail then changes nothing, and the reason
        // already recorded is returned.
        if (received.result == HelperChannel::Result::Closed || m_fault) {
            fail(PageOutcome::DriverStopped);
            return OpenFailed{{}, false, fault()};
        }
        if (received.result == HelperChannel::Result::Timeout) {
            // No grace period applies while opening: the first empty poll after a cancel ends the
            // helper.
            if (m_cancelledAt != 0)
                fail(PageOutcome::Cancelled);
            else if (Clock::now() - asked > m_stallLimit)
                fail(PageOutcome::NotResponding);
            if (m_fault)
                return OpenFailed{{}, false, fault()};
            continue;
        }
        HelperMessage& reply = *received.message;
        if (reply.is(HelperReply::OpenFailed)) {
            OpenFailed failed;
            int status = 0;
            // A device that could not be opened sets no fault, so the helper can still be asked. A
            // reply with broken fields falls through to the failure below.
            if (reply.take(failed.named) && reply.takeText(failed.device) && reply.take(status)) {
                failed.outcome = twscan::outcomeOf(static_cast<SANE_Status>(status), false);
                return failed;
            }
        } else if (reply.is(HelperReply::Opened)) {
            if (auto opened = readOpened(reply))
                return std::move(*opened);
        }
        fail(PageOutcome::DriverStopped);
        return OpenFailed{{}, false, fault()};
    }
}

// When the send fails, await returns nothing at once and outcomeIn gives the fault, so no separate
// return is needed.
PageOutcome RemoteScanner::startPage() {
    if (!m_fault && !m_helper->channel().send(HelperMessage(HelperRequest::Start)))
        fail(PageOutcome::DriverStopped);
    auto reply = await(HelperReply::Started);
    return outcomeIn(reply);
}

// Does not wait. A failed send is only recorded, and comes out of the following waitStarted or
// waitDone.
void RemoteScanner::requestPage(int file, bool started) {
    HelperMessage request(HelperRequest::Scan);
    request.putInt(started);
    if (!m_fault && !m_helper->channel().send(request, file))
        fail(PageOutcome::DriverStopped);
}

PageOutcome RemoteScanner::waitStarted() {
    auto reply = await(HelperReply::Started);
    return outcomeIn(reply);
}

RemoteScanner::Page RemoteScanner::waitDone() {
    auto reply = await(HelperReply::Done);
    if (!reply)
        return {fault(), 0, {}};
    // A reply that cannot be read ends the helper, since nothing it says about the page can be
    // used.
    if (auto page = readDone(*reply))
        return *page;
    fail(PageOutcome::DriverStopped);
    return {fault(), 0, {}};
}

std::optional<std::vector<DeviceEntry>> RemoteScanner::listDevices(bool localOnly) {
    HelperMessage request(HelperRequest::ListDevices);
    request.putInt(localOnly);
    if (!m_fault && !m_helper->channel().send(request))
        fail(PageOutcome::DriverStopped);
    auto reply = await(HelperReply::Devices);
    if (!reply)
        return std::nullopt;
    // An empty list means that no device was found; nothing means that the helper failed.
    auto devices = readDevices(*reply);
    if (!devices)
        fail(PageOutcome::DriverStopped);
    return devices;
}

// Has no effect once a fault is set, and records Cancelled when a cancel was requested.
void RemoteScanner::reject() {
    fail(PageOutcome::DriverStopped);
}

void RemoteScanner::cancel() {
    std::int64_t none = 0;
    // Only the first cancel stores its time, so pressing Cancel again does not prolong the three
    // seconds. m_fault is left alone, as it is not atomic and belongs to the waiting thread.
    m_cancelledAt.compare_exchange_strong(none, nowMilliseconds());
    if (m_helper)
        m_helper->channel().send(HelperMessage(HelperRequest::Cancel));
}

} // namespace twscan
