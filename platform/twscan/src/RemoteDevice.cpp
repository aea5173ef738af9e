/*
 * Turns each dialog action into a message to a helper process and waits for the answer in a nested
 * event loop. Requests that need an answer go through ask; the options in a reply replace m_state,
 * from which the readers answer without asking the helper. The first fault is kept in m_fault and
 * makes ask refuse whatever follows. m_waiting points to the loop being run, which keeps requests
 * from nesting and lets abandon end the wait.
 */
#include "RemoteDevice.h"

#include "DataDeadline.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace twscan {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the clock.
constexpr auto kPoll = std::chrono::milliseconds(50);
// A change is answered within moments; one that is not is offered Cancel after this long.
constexpr auto kPatience = std::chrono::seconds(1);
// Wider than any scanner's bed at the preview's resolution.
constexpr std::uint32_t kMaxPreviewWidth = 1 << 16;

// pread is given its own offset, so reading begins at byte 0 wherever earlier writes left the
// descriptor's position.
bool readAll(int file, std::uint8_t* into, std::size_t count) {
    off_t offset = 0;
    while (count > 0) {
        const ssize_t got = ::pread(file, into, count, offset);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the file ended before count bytes were read, which is a failure here.
        if (got <= 0)
            return false;
        into += got;
        offset += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

RemoteDevice::RemoteDevice(std::chrono::milliseconds stallLimit) : RemoteDevice(HelperProcess::start(), stallLimit) {}

// A null helper sets the fault at once; ask, fail and abandon test m_fault before they touch
// m_helper.
RemoteDevice::RemoteDevice(std::unique_ptr<HelperProcess> helper, std::chrono::milliseconds stallLimit)
    : m_stallLimit(stallLimit), m_helper(std::move(helper)) {
    if (!m_helper)
        m_fault = PageOutcome::DriverStopped;
}

// Ownership of the helper moves into a detached thread that uses no member of this object, so its
// destruction may outlast ours.
RemoteDevice::~RemoteDevice() {
    // A helper asks its driver to close the device and may wait on it: the window must not.
    if (m_helper)
        std::thread([helper = std::move(m_helper)]() mutable { helper.reset(); }).detach();
}

// The first reason stays: a channel that closes because of the kill, or a failure after abandon,
// does not replace it.
void RemoteDevice::fail(PageOutcome why) {
    if (m_fault)
        return;
    m_fault = why;
    m_helper->kill();
}

// The fault is set before the loop is told to quit, so ask returns nothing even when the reply has
// just come in. Unlike fail, this sends Cancel and does not kill the helper.
void RemoteDevice::abandon() {
    if (!m_fault) {
        m_fault = PageOutcome::Cancelled;
        m_helper->channel().send(HelperMessage(HelperRequest::Cancel));
    }
    if (m_waiting)
        m_waiting->quit();
}

std::optional<HelperMessage> RemoteDevice::ask(const HelperMessage& request,
                                               std::initializer_list<HelperReply> answers, Waiting waiting,
                                               int passedFd) {
    // One request at a time: a change the operator makes while another is answered (a spin box's
    // repeat timer runs on) is dropped, and the control shows the device's value.
    if (m_fault || m_waiting)
        return std::nullopt;
    if (!m_helper->channel().send(request, passedFd)) {
        fail(PageOutcome::DriverStopped);
        return std::nullopt;
    }
    std::optional<HelperMessage> reply;
    QEventLoop loop;
    QSocketNotifier readable(m_helper->channel().descriptor(), QSocketNotifier::Read);
    QTimer clock;
    DataDeadline deadline(m_stallLimit);
    // Runs when the channel has something to read. An expected answer ends the wait; another
    // message must be accepted by the deadline and then leaves the loop running; a closed channel
    // is a stopped driver.
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        HelperChannel::Received received = m_helper->channel().receive(std::chrono::milliseconds(0));
        if (received.result == HelperChannel::Result::Timeout)
            return;
        const bool message = received.result == HelperChannel::Result::Message;
        const auto answered = [&received](HelperReply kind) { return received.message->is(kind); };
        if (message && std::any_of(answers.begin(), answers.end(), answered))
            reply = std::move(received.message);
        else if (!message || !deadline.heard(*received.message))
            fail(PageOutcome::DriverStopped);
        // However fast the helper talks, the deadline holds.
        else if (deadline.passed())
            fail(PageOutcome::NotResponding);
        else
            return;
        loop.quit();
    });
    const Clock::time_point asked = Clock::now();
    bool slow = false;
    // The timer covers the silent helper, for which the notifier does not fire. It also leaves the
    // loop once when a change has taken more than a second; slow stays set, so the second run is
    // not left for the same reason.
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        if (deadline.passed())
            fail(PageOutcome::NotResponding);
        if (waiting == Waiting::WithoutInput && !slow && Clock::now() - asked > kPatience) {
            slow = true;
            loop.quit();
        }
        if (m_fault)
            loop.quit();
    });
    clock.start(kPoll);
    m_waiting = &loop;
    // Qt holds back the excluded input rather than discarding it, and delivers it once a loop lets
    // it through.
    loop.exec(waiting == Waiting::WithInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The reply may have arrived just as the wait was found slow, and is then used as it is.
    // Otherwise the same loop runs again with its notifier, timer and deadline still going, so the
    // stall limit does not start anew.
    if (slow && !reply && !m_fault)
        waitWithCancel(loop);
    // Cleared before the failure handler runs and before the loop is destroyed, so that abandon
    // cannot quit a loop nobody waits in.
    m_waiting = nullptr;
    // An abandoned request is not reported, as it was the operator's wish. The flag is set before
    // the call, so a handler that leads back here is not called twice.
    if (m_fault && *m_fault != PageOutcome::Cancelled && !m_failureTold && m_onFailure) {
        m_failureTold = true;
        m_onFailure();
    }
    return m_fault ? std::nullopt : std::move(reply);
}

// The two handler calls enclose the wait however it ends: by a reply, a fault or abandon.
void RemoteDevice::waitWithCancel(QEventLoop& loop) {
    if (m_onSlowChange)
        m_onSlowChange(true);
    loop.exec(QEventLoop::AllEvents);
    if (m_onSlowChange)
        m_onSlowChange(false);
}

// The old state stays in place until a whole new one has been taken, so the readers do not see
// half a report.
bool RemoteDevice::takeOptions(HelperMessage& reply) {
    auto state = OptionState::take(reply);
    if (!state) {
        fail(PageOutcome::DriverStopped);
        return false;
    }
    m_state = std::move(state);
    return true;
}

// OpenFailed gives false without setting a fault, which is how a caller tells it from a helper
// that is gone.
bool RemoteDevice::open() {
    auto reply = ask(HelperMessage(HelperRequest::OpenSettings),
                     {HelperReply::SettingsOpened, HelperReply::OpenFailed}, Waiting::WithInput);
    // A device that cannot be opened is the device's failing, not the helper's.
    return reply && reply->is(HelperReply::SettingsOpened) && reply->takeText(m_name) && takeOptions(*reply);
}

// Before the first report there is no m_state, and the readers answer as for a device without
// options.
std::vector<SaneOption> RemoteDevice::options() const {
    return m_state ? m_state->options() : std::vector<SaneOption>{};
}

SANE_Status RemoteDevice::value(SANE_Int index, void* data) const {
    return m_state ? m_state->value(index, data) : SANE_STATUS_INVAL;
}

SANE_Int RemoteDevice::optionCount() const {
    return m_state ? m_state->count() : 0;
}

const SANE_Option_Descriptor* RemoteDevice::descriptor(SANE_Int index) const {
    return m_state ? m_state->descriptor(index) : nullptr;
}

std::optional<OptionState::PageSize> RemoteDevice::pageSize() const {
    return m_state ? m_state->pageSize() : std::nullopt;
}

RemoteDevice::SetResult RemoteDevice::setValue(SANE_Int index, const void* data, std::size_t size) {
    // Told apart from other failures here, because ask would return nothing and the caller would
    // see SANE_STATUS_INVAL instead.
    if (m_waiting)
        return {SANE_STATUS_DEVICE_BUSY, "Device busy", 0};
    HelperMessage request(HelperRequest::SetOption);
    // The flag distinguishes a null value from an empty one, since both send an empty text.
    request.putInt(index).putInt(data == nullptr);
    request.putText(data ? std::string(static_cast<const char*>(data), size) : std::string());
    SetResult result;
    auto reply = ask(request, {HelperReply::OptionSet}, Waiting::WithoutInput);
    if (!reply || !reply->take(result.status) || !reply->takeText(result.statusText) || !reply->take(result.info) ||
        !takeOptions(*reply))
        return {SANE_STATUS_INVAL, "Invalid argument", 0};
    return result;
}

// Every setting is sent as a flag and a value, present or not, so the message keeps one layout. A
// change of the resolution to 300 alone sends 1 and 300 for it, and 0 with a default for mode,
// source and area.
void RemoteDevice::apply(const ScanSettings& change) {
    HelperMessage request(HelperRequest::Apply);
    const ScanArea area = change.area.value_or(ScanArea{});
    request.putInt(change.mode.has_value()).putInt(static_cast<int>(change.mode.value_or(ColourMode::Colour)));
    request.putInt(change.resolution.has_value()).putDouble(change.resolution.value_or(0));
    request.putInt(change.source.has_value()).putInt(static_cast<int>(change.source.value_or(PaperSource::Flatbed)));
    request.putInt(change.area.has_value()).putDouble(area.left).putDouble(area.top);
    request.putDouble(area.width).putDouble(area.height);
    if (auto reply = ask(request, {HelperReply::Options}, Waiting::WithoutInput))
        takeOptions(*reply);
}

std::optional<RemoteDevice::Preview> RemoteDevice::preview() {
    // The helper writes into memory of a fixed size that it cannot grow, and that is sealed against
    // its writes before it is read.
    const orl::FileDescriptor file(::memfd_create("twscan-preview", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // The size must be set before the seals, which forbid changing it afterwards.
    if (!file || ::ftruncate(file.get(), static_cast<off_t>(kMaxPreviewBytes)) != 0 ||
        ::fcntl(file.get(), F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0)
        return Preview{};
    auto reply =
        ask(HelperMessage(HelperRequest::Preview), {HelperReply::PreviewDone}, Waiting::WithInput, file.get());
    if (!reply)
        return std::nullopt;
    // The kernel refuses the write seal while a writable shared mapping of the file exists, so a
    // helper that still holds one is ended here.
    if (::fcntl(file.get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        fail(PageOutcome::DriverStopped);
        return std::nullopt;
    }
    return readPreview(*reply, file.get());
}

std::optional<RemoteDevice::Preview> RemoteDevice::readPreview(HelperMessage& reply, int file) {
    bool made = false;
    Preview preview;
    // The options close the reply and are taken even when no preview was made, so m_state follows
    // the device in that case too.
    if (!reply.take(made) || !reply.takeKind(preview.frame.kind, PageKind::Colour) ||
        !reply.take(preview.frame.width) || !reply.take(preview.frame.rows) || !takeOptions(reply)) {
        fail(PageOutcome::DriverStopped);
        return std::nullopt;
    }
    if (!made || preview.frame.width == 0 || preview.frame.width > kMaxPreviewWidth)
        return Preview{};
    // Multiplied in 64 bits so that a huge row count is refused and does not wrap: 30000 rows of
    // 2550 bytes are 76500000 bytes, above the limit of 67108864, and give an empty preview.
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(pageRowBytes(preview.frame.kind, preview.frame.width)) * preview.frame.rows;
    struct stat written{};
    if (bytes > kMaxPreviewBytes || ::fstat(file, &written) != 0 || static_cast<std::uint64_t>(written.st_size) < bytes)
        return Preview{};
    preview.rows.resize(static_cast<std::size_t>(bytes));
    if (!readAll(file, preview.rows.data(), preview.rows.size()))
        return Preview{};
    return preview;
}

} // namespace twscan
