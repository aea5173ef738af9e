// Makes PDF documents of page files on a thread of its own, one after another, so that the window
// never waits for one. Each outcome is kept for the user-interface thread and announced to a window
// by a posted message. A job is recorded in its working folder while it waits and is written (see
// CPendingPdf), so that a PDF cut short by quitting or a crash is finished at the next start.
#pragma once

#include "RecognitionHold.h"

#include <classlib/CString.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// Posted to the window of each job when its outcome is ready; both parameters 0.
inline constexpr UINT WM_PDF_DONE = 3026;
// Posted to the window of a job whose text is being recognised, after each page: the pages done and
// the pages in all.
inline constexpr UINT WM_PDF_PROGRESS = 3027;

class CPendingPdf;
namespace orl {
class TextEngines;
}

struct CPdfJob {
    std::vector<CString> pages;
    CString target;
    // When set, the document is filed in `folder` as "<stem>.pdf", else "<stem>-2.pdf", ... under the
    // first name free; `replace` is not used, and the name is chosen (into `target`) when the writing
    // starts.
    CString folder;
    CString stem;
    // The operator chose to replace an existing file; otherwise an existing file is never touched. Such
    // a job is never recorded: a replace is done at once or not at all.
    BOOL replace = FALSE;
    BOOL skipBlank = FALSE;
    double blankMarginMm = 0;
    double blankThresholdPercent = 0;
    // The languages of a text layer under each page image ("chi_sim+eng"); empty: no text layer.
    CString ocrLanguages;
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
    // Debian packages of languages whose data is missing: the document was written without text.
    CString missingPackages;
};

class CPdfWorker {
public:
    CPdfWorker();
    CPdfWorker(const CPdfWorker&) = delete;
    CPdfWorker& operator=(const CPdfWorker&) = delete;
    ~CPdfWorker();

    // Records the job in the working folder of its pages (where its pages and PDF allow it) before it
    // waits its turn.
    void Queue(CPdfJob job);
    // Takes on the jobs left recorded in `workFolder` by a station that quit, crashed or lost power
    // before their PDF was written, and that no running station works on; records that cannot be used
    // are set aside and reported as outcomes. Outcomes are announced to `notify`.
    void Recover(const CString& workFolder, HWND notify);
    // The oldest outcome not yet taken.
    std::optional<CPdfOutcome> TakeOutcome();
    // Stops a recognition under way and leaves the jobs with text recognition for the next start
    // (their records stay); writes the other documents still waiting (a scan's PDF is not lost by
    // quitting right after it), and a document with text that has no record without its text, then
    // joins the thread; later jobs are refused.
    void Stop();
    // While held, text recognition waits (between words and pages); the rest of a job goes on.
    void HoldRecognition(bool held);

    // Where the PDFs of a working folder go: PDFDIR from the configuration file, else the folder.
    static CString DocumentFolder(const CString& workFolder);
    // The folders a record of `workFolder` may name for its PDF.
    static std::vector<CString> TargetFolders(const CString& workFolder);

    // The work of one job, on the calling thread; with a record, the name is recorded before the PDF
    // is written; with a hold, text recognition waits while it is held; with engines, the text is read
    // with those kept loaded. Nothing when `stop` ended it before the document was written.
    static std::optional<CPdfOutcome> Make(const CPdfJob& job, CPendingPdf* record = nullptr,
                                           std::stop_token stop = {}, CRecognitionHold* hold = nullptr,
                                           std::shared_ptr<orl::TextEngines> engines = {});

private:
    struct Waiting;

    // Starts the thread if it is not running and tells it of new jobs; called with m_lock held.
    void WakeWorker();
    void Run();
    // The job's PDF, its record removed once there is an outcome. When `stopping`, the text of a
    // recorded job is left for the next start.
    std::optional<CPdfOutcome> Finish(Waiting& waiting, bool stopping);
    void Announce(CPdfOutcome outcome, HWND notify);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Waiting>> m_jobs;
    std::deque<CPdfOutcome> m_outcomes;
    bool m_bStopping = false;
    std::stop_source m_stop;
    CRecognitionHold m_hold;
    // The recognition engines, used by the worker's thread alone: loaded for the first job with text
    // and kept while jobs follow (every document of a separated stack, however short, reads with
    // them), unloaded when the queue runs empty, so that none outlives the engine's own data at exit.
    std::shared_ptr<orl::TextEngines> m_engines;
    std::thread m_thread;
};
