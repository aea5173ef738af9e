// The scan as the library runs it, and the search for devices: SANE in a helper process of its own,
// so that a driver that crashes or hangs costs the page being read, not the program. Its calls block;
// they are made off the user-interface thread. Requests go to the helper one at a
// time. Nothing the helper sends is trusted: a request has one deadline that only new data moves (a
// page's byte count that grows), and a cancel is followed by the kill after its grace period whatever
// the helper sends meanwhile. A helper that dies, sends nonsense or numbers out of range, or sends no
// new data for the stall limit is ended (killed when it hangs), and every later request fails at once
// with why; the next scan starts a fresh helper.
#pragma once

#include "AnnouncedPage.h"
#include "DeviceEntry.h"
#include "HelperProcess.h"
#include "PageOutcome.h"
#include "ScanSettings.h"
#include "StoredOptions.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace twscan {

class DataDeadline;

class RemoteScanner {
public:
    struct Opened {
        std::string device;
        ColourMode mode = ColourMode::Colour;
        PaperSource source = PaperSource::Flatbed;
        std::optional<ScanArea> area;
        double dpi = 0;
        std::vector<SkippedOption> skipped;
    };
    struct OpenFailed {
        std::string device;
        bool named = false;
        PageOutcome outcome = PageOutcome::DeviceError; // the device's, or the helper's fault
    };
    struct Page {
        PageOutcome outcome;
        double busyMilliseconds = 0;
        AnnouncedPage announced; // kind, width and rows of a written page; no resolution
    };

    // Starts a helper. cancelRequested: set by whoever cancels, before calling cancel().
    RemoteScanner(std::chrono::milliseconds stallLimit, const std::atomic<bool>& cancelRequested);
    // With a helper started elsewhere (a test's own); a null one has failed.
    RemoteScanner(std::unique_ptr<HelperProcess> helper, std::chrono::milliseconds stallLimit,
                  const std::atomic<bool>& cancelRequested);

    // Opens the chosen device in the helper with the stored settings.
    std::variant<Opened, OpenFailed> open();
    // Starts the next page: Written when the device started one.
    PageOutcome startPage();
    // Has the next page read into `file` (a descriptor that the helper gets a copy of), starting it
    // unless `started`. Answered by waitStarted (when not started) and waitDone.
    void requestPage(int file, bool started);
    PageOutcome waitStarted();
    Page waitDone();
    // Every device SANE finds, or only those attached to this machine; nothing when the helper failed.
    std::optional<std::vector<DeviceEntry>> listDevices(bool localOnly);
    // From any thread: ends the page being read; a helper that does not answer soon after is killed.
    void cancel();
    // A page the helper reported whole is not: the helper is ended as one that failed.
    void reject();

    // The helper is gone (died, hung or cancelled): nothing more can be asked of it.
    bool failed() const { return m_fault.has_value(); }
    // Why it is gone.
    PageOutcome fault() const;

    // The helper's replies as they are read, every number checked; nothing when one is broken or out
    // of range. Opened's fields after its kind; Done's; Devices'.
    static std::optional<Opened> readOpened(HelperMessage& reply);
    static std::optional<Page> readDone(HelperMessage& reply);
    static std::optional<std::vector<DeviceEntry>> readDevices(HelperMessage& reply);

    // [scan] stall-seconds of the settings file, 60 seconds when absent or not a positive number.
    static std::chrono::milliseconds configuredStallLimit();

private:
    // The next reply of this kind, skipping signs of life; nothing when the helper failed.
    std::optional<HelperMessage> await(HelperReply kind);
    // Why the request waited for is over without its reply, if it is: cancelled and not answered
    // within the grace period, or no new data for the stall limit.
    std::optional<PageOutcome> overdue(const DataDeadline& deadline) const;
    void fail(PageOutcome why);
    PageOutcome outcomeIn(std::optional<HelperMessage>& reply);

    const std::chrono::milliseconds m_stallLimit;
    const std::atomic<bool>& m_cancelRequested;
    std::atomic<std::int64_t> m_cancelledAt{0}; // steady clock, milliseconds; 0: not cancelled
    const std::unique_ptr<HelperProcess> m_helper;
    std::optional<PageOutcome> m_fault;
};

} // namespace twscan
