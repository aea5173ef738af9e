// The device a settings dialog works on, opened in a helper process of its own: its options as the
// helper last reported them, and each change and the preview a request to the helper. A request is
// waited for while the event loop runs, so that the window keeps answering: changes without the
// operator's input while they take moments, the opening, the preview and a slow change with it (the
// dialog offers only Cancel meanwhile, which abandons the request). A helper that dies, sends nonsense or
// no new data for the stall limit (messages as such do not count) is ended, and every later request
// fails at once.
#pragma once

#include "HelperProcess.h"
#include "OptionState.h"
#include "PageOutcome.h"
#include "PreviewFrame.h"
#include "ScanSettings.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace twscan {

class RemoteDevice : public OptionReader {
public:
    // Starts a helper; on the user-interface thread, as every call.
    explicit RemoteDevice(std::chrono::milliseconds stallLimit);
    // With a helper started elsewhere (a test's own); a null one has failed.
    RemoteDevice(std::unique_ptr<HelperProcess> helper, std::chrono::milliseconds stallLimit);
    // A helper still busy is ended off this thread.
    ~RemoteDevice() override;

    // Opens the chosen device with the stored settings applied. False when it cannot be opened, the
    // helper failed or the opening was abandoned (fault() tells which).
    bool open();
    const std::string& name() const { return m_name; }

    std::vector<SaneOption> options() const override;
    SANE_Status value(SANE_Int index, void* data) const override;
    SANE_Int optionCount() const;
    // Null when the device has no such option.
    const SANE_Option_Descriptor* descriptor(SANE_Int index) const;
    std::optional<OptionState::PageSize> pageSize() const;

    struct SetResult {
        SANE_Status status = SANE_STATUS_INVAL;
        std::string statusText; // SANE's, in English
        SANE_Int info = 0;      // SANE_INFO_* flags
    };
    // `size` bytes of value; a null value presses a button.
    SetResult setValue(SANE_Int index, const void* data, std::size_t size);
    // Sets the common settings present in `change`.
    void apply(const ScanSettings& change);

    struct Preview {
        PreviewFrame frame;
        std::vector<std::uint8_t> rows;
    };
    // A preview of the whole bed; an empty one when the device gave none, nothing when the helper
    // failed or the preview was abandoned.
    std::optional<Preview> preview();

    // While a request is waited for (Cancel): stops waiting, tells the helper to stop and lets it go.
    void abandon();
    // Why the helper is gone (Cancelled after abandon); nothing while it serves.
    std::optional<PageOutcome> fault() const { return m_fault; }
    // Called once, after a request, when the helper has died or hung.
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }
    // Called with true when a change is still unanswered after a moment (the dialog offers only
    // Cancel from then on), and with false when its wait ends.
    void setSlowChangeHandler(std::function<void(bool)> handler) { m_onSlowChange = std::move(handler); }

private:
    enum class Waiting { WithoutInput, WithInput };
    // The helper's reply of one of the kinds answering `request`.
    std::optional<HelperMessage> ask(const HelperMessage& request, std::initializer_list<HelperReply> answers,
                                     Waiting waiting, int passedFd = -1);
    void fail(PageOutcome why);
    // Waits on in `loop` with the operator's input let through.
    void waitWithCancel(QEventLoop& loop);
    // Takes the options that end a reply; a broken report fails the helper.
    bool takeOptions(HelperMessage& reply);
    std::optional<Preview> readPreview(HelperMessage& reply, int file);

    const std::chrono::milliseconds m_stallLimit;
    std::unique_ptr<HelperProcess> m_helper;
    std::unique_ptr<OptionState> m_state;
    std::string m_name;
    std::optional<PageOutcome> m_fault;
    QEventLoop* m_waiting = nullptr;
    std::function<void()> m_onFailure;
    std::function<void(bool)> m_onSlowChange;
    bool m_failureTold = false;
};

} // namespace twscan
