// Makes PDF documents of page files on a thread of its own, one after another, so that the window
// never waits for one. Each outcome is kept for the user-interface thread and announced to a window
// by a posted message.
#pragma once

#include <classlib/CString.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Posted to the window of each job when its outcome is ready; both parameters 0.
inline constexpr UINT WM_PDF_DONE = 3026;

struct CPdfJob {
    std::vector<CString> pages;
    CString target;
    // When set, the document is filed in `folder` as "<stem>.pdf", else "<stem>-2.pdf", ... under the
    // first name free; `target` and `replace` are not used.
    CString folder;
    CString stem;
    // The operator chose to replace an existing file; otherwise an existing file is never touched.
    BOOL replace = FALSE;
    BOOL skipBlank = FALSE;
    double blankMarginMm = 0;
    double blankThresholdPercent = 0;
    HWND notify = nullptr;
};

struct CPdfOutcome {
    CString target;
    BOOL written = FALSE;
    int pageCount = 0;
    // Blank pages left out of the document (their page files stay).
    int blankCount = 0;
    // Why no document was written, in the operator's language.
    CString failure;
};

class CPdfWorker {
public:
    CPdfWorker() = default;
    CPdfWorker(const CPdfWorker&) = delete;
    CPdfWorker& operator=(const CPdfWorker&) = delete;
    ~CPdfWorker();

    void Queue(CPdfJob job);
    // The oldest outcome not yet taken.
    std::optional<CPdfOutcome> TakeOutcome();
    // Writes the documents still waiting (a scan's PDF is not lost by quitting right after it), then
    // joins the thread; later jobs are refused.
    void Stop();

    // The work of one job, on the calling thread.
    static CPdfOutcome Make(const CPdfJob& job);

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CPdfJob> m_jobs;
    std::deque<CPdfOutcome> m_outcomes;
    bool m_bStopping = false;
    std::thread m_thread;
};
