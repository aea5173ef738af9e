// The scan that the C interface drives: one open device at a time, its settings, the page that a
// feeder has already started, and cancellation from any thread.
#pragma once

#include "PageFile.h"
#include "PageOutcome.h"
#include "RemoteScanner.h"
#include "ScanSettings.h"
#include "StoredOptions.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace twscan {

class ScanSession {
public:
    static ScanSession& instance();
    ~ScanSession();

    bool start();
    bool fillInfo(unsigned char* block);
    // The page goes under the name in the record's name field, or the next free one, which is then
    // written back into the field.
    bool scanPage(unsigned char* record);
    bool havePaper();
    float saveMilliseconds() const { return m_saveMilliseconds.load(); }
    void end();

private:
    struct Page {
        PageOutcome outcome;
        std::unique_ptr<PageFile> file;
        double busyMilliseconds = 0;
        AnnouncedPage announced;
    };
    // A feeder's next page, asked of the helper while the previous one is put in place.
    struct ReadAhead {
        std::unique_ptr<PageFile> file;
        std::optional<PageOutcome> started;
    };

    ScanSession() = default;
    bool openDevice();
    void setScanner(std::unique_ptr<RemoteScanner> scanner);
    void closeDevice();
    void cancelRunningPage();
    // The page for the worker's next request: the one read ahead, or one read now into `pagePath`.
    Page readPage(const std::string& pagePath);
    Page takeReadAhead();
    // Seals a written page and checks it against what the helper announced and the device's
    // resolution; a page that fails is the helper's fault, which ends it.
    PageOutcome checked(Page& page);
    // After a page from the feeder, the next one is read while this one is put in place.
    void readAheadAfter(const std::string& pagePath);
    // Tells the operator; a helper that failed is ended, and the scan with it.
    void report(PageOutcome outcome);
    // One note for the stored options skipped now that were not reported before in this process.
    void reportSkipped(const std::string& device, const std::vector<SkippedOption>& skipped);

    std::mutex m_mutex; // one call at a time on the device
    std::unique_ptr<RemoteScanner> m_scanner;
    std::string m_deviceName;
    double m_dpi = 0;
    ColourMode m_mode = ColourMode::Colour;
    PaperSource m_source = PaperSource::Flatbed;
    std::optional<ScanArea> m_area;
    bool m_pageStarted = false; // a feeder page was started by havePaper
    std::optional<ReadAhead> m_readAhead;
    bool m_paperLeft = false;
    std::set<std::string> m_reportedSkips;

    // Cancelling must not wait for the page being read, so it has its own lock and flag.
    std::mutex m_cancelMutex;
    RemoteScanner* m_cancelScanner = nullptr;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<float> m_saveMilliseconds{0};
};

} // namespace twscan
