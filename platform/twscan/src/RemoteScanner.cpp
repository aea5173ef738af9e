#include "RemoteScanner.h"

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

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

RemoteScanner::RemoteScanner(std::chrono::milliseconds stallLimit, const std::atomic<bool>& cancelRequested)
    : m_stallLimit(stallLimit), m_cancelRequested(cancelRequested), m_helper(HelperProcess::start()) {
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
    if (*end != '\0' || seconds <= 0 || seconds > 24 * 3600)
        return kDefaultStallLimit;
    return std::chrono::seconds(seconds);
}

void RemoteScanner::fail(PageOutcome why) {
    if (m_fault)
        return;
    // A helper that ended because it was cancelled is no fault of the driver.
    m_fault = m_cancelRequested ? PageOutcome::Cancelled : why;
    if (m_helper)
        m_helper->kill();
}

PageOutcome RemoteScanner::fault() const {
    return m_fault.value_or(PageOutcome::DeviceError);
}

std::optional<HelperMessage> RemoteScanner::await(HelperReply kind) {
    if (m_fault)
        return std::nullopt;
    Clock::time_point lastHeard = Clock::now();
    for (;;) {
        HelperChannel::Received received = m_helper->channel().receive(kPoll);
        const Clock::time_point now = Clock::now();
        if (received.result == HelperChannel::Result::Closed) {
            fail(PageOutcome::DriverStopped);
            return std::nullopt;
        }
        if (received.result == HelperChannel::Result::Message) {
            lastHeard = now;
            if (received.message->is(kind))
                return std::move(received.message);
            if (received.message->is(HelperReply::Progress) || received.message->is(HelperReply::Started))
                continue;
            fail(PageOutcome::DriverStopped);
            return std::nullopt;
        }
        const std::int64_t cancelledAt = m_cancelledAt;
        if (cancelledAt != 0 &&
            nowMilliseconds() - cancelledAt > std::chrono::milliseconds(kCancelGrace).count()) {
            fail(PageOutcome::Cancelled);
            return std::nullopt;
        }
        if (now - lastHeard > m_stallLimit) {
            fail(PageOutcome::NotResponding);
            return std::nullopt;
        }
    }
}

PageOutcome RemoteScanner::outcomeIn(std::optional<HelperMessage>& reply) {
    int outcome = 0;
    if (!reply)
        return fault();
    if (!reply->take(outcome) || outcome < 0 || outcome > static_cast<int>(PageOutcome::Unsupported)) {
        fail(PageOutcome::DriverStopped);
        return fault();
    }
    return static_cast<PageOutcome>(outcome);
}

std::variant<RemoteScanner::Opened, RemoteScanner::OpenFailed> RemoteScanner::open() {
    if (m_fault)
        return OpenFailed{{}, false, fault()};
    if (!m_helper->channel().send(HelperMessage(HelperRequest::Open)))
        fail(PageOutcome::DriverStopped);
    // The helper may answer either.
    Clock::time_point asked = Clock::now();
    for (;;) {
        HelperChannel::Received received = m_helper->channel().receive(kPoll);
        if (received.result == HelperChannel::Result::Closed || m_fault) {
            fail(PageOutcome::DriverStopped);
            return OpenFailed{{}, false, fault()};
        }
        if (received.result == HelperChannel::Result::Timeout) {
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
            if (reply.take(failed.named) && reply.takeText(failed.device) && reply.take(status)) {
                failed.outcome = twscan::outcomeOf(static_cast<SANE_Status>(status), false);
                return failed;
            }
        } else if (reply.is(HelperReply::Opened)) {
            Opened opened;
            bool hasArea = false;
            ScanArea area;
            std::int64_t skipped = 0;
            bool whole = reply.takeText(opened.device) && reply.take(opened.mode) && reply.take(opened.source) &&
                         reply.take(hasArea) && reply.takeDouble(area.left) && reply.takeDouble(area.top) &&
                         reply.takeDouble(area.width) && reply.takeDouble(area.height) &&
                         reply.takeDouble(opened.dpi) && reply.takeInt(skipped) && skipped >= 0;
            for (std::int64_t i = 0; whole && i < skipped; ++i) {
                SkippedOption option;
                whole = reply.takeText(option.name) && reply.takeText(option.value) && reply.take(option.reason);
                opened.skipped.push_back(std::move(option));
            }
            if (whole) {
                if (hasArea)
                    opened.area = area;
                return opened;
            }
        }
        fail(PageOutcome::DriverStopped);
        return OpenFailed{{}, false, fault()};
    }
}

PageOutcome RemoteScanner::startPage() {
    if (!m_fault && !m_helper->channel().send(HelperMessage(HelperRequest::Start)))
        fail(PageOutcome::DriverStopped);
    auto reply = await(HelperReply::Started);
    return outcomeIn(reply);
}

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
    Page page{outcomeIn(reply)};
    if (reply && !reply->takeDouble(page.busyMilliseconds))
        page.busyMilliseconds = 0;
    return page;
}

std::optional<std::vector<DeviceEntry>> RemoteScanner::listDevices(bool localOnly) {
    HelperMessage request(HelperRequest::ListDevices);
    request.putInt(localOnly);
    if (!m_fault && !m_helper->channel().send(request))
        fail(PageOutcome::DriverStopped);
    auto reply = await(HelperReply::Devices);
    if (!reply)
        return std::nullopt;
    std::int64_t count = 0;
    bool whole = reply->takeInt(count) && count >= 0;
    std::vector<DeviceEntry> devices;
    for (std::int64_t i = 0; whole && i < count; ++i) {
        DeviceEntry& d = devices.emplace_back();
        whole = reply->takeText(d.name) && reply->takeText(d.vendor) && reply->takeText(d.model) &&
                reply->takeText(d.type);
    }
    if (!whole) {
        fail(PageOutcome::DriverStopped);
        return std::nullopt;
    }
    return devices;
}

void RemoteScanner::cancel() {
    std::int64_t none = 0;
    m_cancelledAt.compare_exchange_strong(none, nowMilliseconds());
    if (m_helper)
        m_helper->channel().send(HelperMessage(HelperRequest::Cancel));
}

} // namespace twscan
