/*
 * Runs queued PDF jobs on one background thread. Queue and Recover put jobs in m_jobs, Run takes
 * them in order, Finish decides whether a job is written now or left to its record, and Make
 * builds the document. Announce stores the outcome before posting its message, and TakeOutcome
 * hands it over. m_lock guards the jobs, the outcomes and the stopping flag, and is let go during
 * the slow work.
 */
#include "PdfWorker.h"

#include "CaptureTranslator.h"
#include "ConfigFile.h"
#include "OrlCaptureTool.h"
#include "PendingPdf.h"
#include "TestPause.h"

#include <classlib/WinUser.h>
#include <document/BlankPageDetector.h>
#include <document/DocumentFiler.h>
#include <document/PdfDocument.h>
#include <document/TextEngines.h>
#include <document/TextRecognition.h>

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

struct CPdfWorker::Waiting {
    CPdfJob job;
    // Held while the job waits and is written; none when the job could not be recorded.
    std::optional<CPendingPdf> record;
    // Taken over from a station that ended before the PDF was written.
    bool recovered = false;
};

namespace {

CString FolderOf(const CString& path) {
    return CString::FromUtf8(fs::path(path.ToUtf8()).parent_path().string());
}

// Does not follow links, so a link whose target is gone still counts as a file in the way.
bool Exists(const CString& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path.ToUtf8(), error));
}

// A recovered job whose PDF is there already: written before the station ended, which then had no
// time to remove the record. Its recorded name was chosen before the writing began.
bool AlreadyWritten(const CPdfJob& job) {
    // A job filed by stem has an empty target until a name is recorded for it, so it cannot have
    // been written yet.
    return !job.replace && !job.target.IsEmpty() && Exists(job.target);
}

CString Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return CString::FromUtf8(text);
}

// In the background, at the lowest priority and not at all while held: the scanner and the window
// come first.
orl::TextRecognition Recognition(const CPdfJob& job, std::stop_token stop, CRecognitionHold* hold,
                                 std::shared_ptr<orl::TextEngines> engines) {
    orl::TextRecognition recognition;
    recognition.engines = std::move(engines);
    recognition.languages = job.ocrLanguages.ToUtf8();
    recognition.background = true;
    recognition.stop = std::move(stop);
    // The hold is captured as a plain pointer and must outlive the recognition.
    if (hold)
        recognition.pause = [hold](std::stop_token token) { hold->WaitWhileHeld(std::move(token)); };
    if (const HWND notify = job.notify)
        recognition.progress = [notify](int done, int total) {
            ::PostMessage(notify, WM_PDF_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
            TestPause("ORL_TEST_OCR_PAGE_DELAY_MS");
        };
    return recognition;
}

} // namespace

// Defined here because the header only declares Waiting, and the queue's unique_ptrs need the
// whole type to destroy it.
CPdfWorker::CPdfWorker() = default;

// Destroying a std::thread that is still joinable would end the program, so Stop joins it first; a
// second Stop finds nothing to join.
CPdfWorker::~CPdfWorker() {
    Stop();
}

void CPdfWorker::Queue(CPdfJob job) {
    auto waiting = std::make_unique<Waiting>();
    if (!job.pages.empty()) {
        // The first page stands for all of them: Record refuses a job with a page from another
        // folder, and the job then waits without a record.
        const CString workFolder = FolderOf(job.pages.front());
        waiting->record = CPendingPdf::Record(job, workFolder, TargetFolders(workFolder));
    }
    waiting->job = std::move(job);
    // Taken only now: writing the record goes to the disk, and neither the worker nor TakeOutcome
    // should wait for that.
    std::lock_guard lock(m_lock);
    if (m_bStopping)
        return;
    m_jobs.push_back(std::move(waiting));
    WakeWorker();
}

void CPdfWorker::Recover(const CString& workFolder, HWND notify) {
    std::vector<CString> setAside;
    std::vector<CPendingPdf> records = CPendingPdf::ClaimAll(workFolder, TargetFolders(workFolder), setAside);
    std::lock_guard lock(m_lock);
    if (m_bStopping)
        return;
    for (const CString& name : setAside) {
        CPdfOutcome outcome;
        outcome.failure = CString(QCoreApplication::translate("Capture",
                                                              "the record %1 of unfinished work in %2 cannot be "
                                                              "used; it was set aside as %1.bad.")
                                      .arg(name.ToQString(), workFolder.ToQString()));
        Announce(std::move(outcome), notify);
    }
    for (CPendingPdf& record : records) {
        auto waiting = std::make_unique<Waiting>();
        // The job is copied out before the record is moved into the same Waiting.
        waiting->job = record.Job();
        waiting->job.notify = notify;
        waiting->record = std::move(record);
        waiting->recovered = true;
        m_jobs.push_back(std::move(waiting));
    }
    if (!m_jobs.empty())
        WakeWorker();
}

// The thread starts with the first job. Both callers check m_bStopping first, so none is started
// once Stop has begun.
void CPdfWorker::WakeWorker() {
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_changed.notify_all();
}

std::optional<CPdfOutcome> CPdfWorker::TakeOutcome() {
    std::lock_guard lock(m_lock);
    if (m_outcomes.empty())
        return std::nullopt;
    CPdfOutcome outcome = std::move(m_outcomes.front());
    m_outcomes.pop_front();
    return outcome;
}

// The flag ends the wait for jobs, while the stop token reaches a recognition already under way,
// whose Finish was told it was not stopping. The join is outside the lock because Run needs the
// lock to end.
void CPdfWorker::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_bStopping = true;
        m_changed.notify_all();
    }
    m_stop.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

void CPdfWorker::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
        // Reached with an empty queue only when stopping: jobs still waiting pass through Finish
        // before the thread ends.
        if (m_jobs.empty())
            return;
        std::unique_ptr<Waiting> waiting = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Copied under the lock, since Finish runs without it.
        const bool stopping = m_bStopping;
        lock.unlock();
        std::optional<CPdfOutcome> outcome = Finish(*waiting, stopping);
        const HWND notify = waiting->job.notify;
        // The job and its record are let go before the outcome is announced, and outside the lock.
        waiting.reset();
        lock.lock();
        if (outcome)
            Announce(std::move(*outcome), notify);
        if (m_jobs.empty() && m_engines) {
            // Unloaded outside the lock: it takes a while, and Queue must not wait for it.
            lock.unlock();
            m_engines.reset();
            // A job queued during the unloading is not missed: the wait tests the queue before it
            // sleeps.
            lock.lock();
        }
    }
}

// An empty result means the PDF is still owed: nothing is announced and the record stays. When
// stopping, a recorded job with text is skipped, one without text is written, and an unrecorded
// one with text is written without it.
std::optional<CPdfOutcome> CPdfWorker::Finish(Waiting& waiting, bool stopping) {
    CPendingPdf* record = waiting.record ? &*waiting.record : nullptr;
    const bool withText = !waiting.job.ocrLanguages.IsEmpty();
    std::optional<CPdfOutcome> outcome;
    // Writing again would file a second copy under the next free name, or fail on the existing
    // file when the job has no stem.
    if (waiting.recovered && AlreadyWritten(waiting.job)) {
        outcome.emplace();
        outcome->target = waiting.job.target;
        outcome->written = TRUE;
    } else if (!(stopping && withText && record)) {
        // A recognition is not waited for when quitting: a recorded job is left for the next start.
        if (withText && !m_engines)
            m_engines = std::make_shared<orl::TextEngines>();
        outcome = Make(waiting.job, record, m_stop.get_token(), &m_hold, m_engines);
    }
    if (!outcome && !record && withText) {
        // Quitting stopped the text of a PDF that no record could keep (one saved outside the working
        // folder and PDFDIR): written now without its text rather than lost.
        CPdfJob withoutText = waiting.job;
        withoutText.ocrLanguages.Empty();
        // No stop token is passed, so the stop that ended the first try cannot end this one.
        outcome = Make(withoutText);
    }
    // A failure removes the record as well: it is reported once and not tried again at the next
    // start.
    if (outcome && record)
        record->Remove();
    return outcome;
}

void CPdfWorker::HoldRecognition(bool held) {
    m_hold.Hold(held);
}

// Called with m_lock held. The outcome is stored before the message goes out, so that the window
// finds it when the message arrives.
void CPdfWorker::Announce(CPdfOutcome outcome, HWND notify) {
    m_outcomes.push_back(std::move(outcome));
    if (notify)
        ::PostMessage(notify, WM_PDF_DONE, 0, 0);
}

CString CPdfWorker::DocumentFolder(const CString& workFolder) {
    const CString folder = CConfigFile(GetIniPath()).ReadString(u"Config", u"PDFDIR");
    return folder.IsEmpty() ? workFolder : folder;
}

// Both entries are the same when PDFDIR is not set. A record that names a PDFDIR since changed is
// no longer allowed, and ClaimAll sets it aside.
std::vector<CString> CPdfWorker::TargetFolders(const CString& workFolder) {
    return {workFolder, DocumentFolder(workFolder)};
}

// Nothing comes back only when the writing was stopped; any failure is an outcome with its reason.
// Five pages of which two are skipped as blank give a blankCount of 2 and, once written, a
// pageCount of 3.
std::optional<CPdfOutcome> CPdfWorker::Make(const CPdfJob& job, CPendingPdf* record, std::stop_token stop,
                                            CRecognitionHold* hold, std::shared_ptr<orl::TextEngines> engines) {
    CPdfOutcome outcome;
    outcome.target = job.target;
    const orl::BlankPageDetector detector(job.blankMarginMm, job.blankThresholdPercent);
    orl::PdfDocument document;
    for (const CString& page : job.pages) {
        if (job.skipBlank && detector.IsBlank(page.ToUtf8()))
            ++outcome.blankCount;
        else
            document.AddPage(page.ToUtf8());
    }
    if (document.Pages().empty()) {
        outcome.failure = job.pages.empty() ? CaptureText(QT_TRANSLATE_NOOP("Capture", "there are no pages."))
                                            : CaptureText(QT_TRANSLATE_NOOP("Capture", "every page is blank."));
        return outcome;
    }
    // Without a stem the title comes from the file name: "/scans/a.pdf" gives "a".
    document.SetTitle(job.stem.IsEmpty() ? fs::path(job.target.ToUtf8()).stem().string() : job.stem.ToUtf8());
    if (!job.ocrLanguages.IsEmpty())
        document.SetTextRecognition(Recognition(job, std::move(stop), hold, std::move(engines)));
    orl::PdfResult result;
    if (job.stem.IsEmpty()) {
        result = document.Write(job.target.ToUtf8(),
                                job.replace ? orl::PdfDocument::Output::Replace : orl::PdfDocument::Output::Create);
    } else {
        // Each name is recorded before the document is written under it, so that a recovery writes it
        // under that same name.
        std::function<void(const std::string&)> recordName;
        if (record)
            recordName = [record](const std::string& path) { record->SetTarget(CString::FromUtf8(path)); };
        const orl::FiledDocument filed =
            orl::DocumentFiler::Write(document, job.folder.ToUtf8(), job.stem.ToUtf8(), recordName);
        // The name is the filer's choice, so it replaces the job's target, which may be empty.
        outcome.target = CString::FromUtf8(filed.path);
        result = filed.result;
    }
    // Tested before the outcome is filled in, since a stop is no failure: Finish then leaves the
    // job to its record or writes it without text.
    if (result.status == orl::PdfResult::Status::Stopped)
        return std::nullopt;
    outcome.written = result.Ok() ? TRUE : FALSE;
    outcome.pageCount = static_cast<int>(document.Pages().size());
    outcome.missingPackages = Joined(result.missingLanguagePackages);
    if (!result.Ok())
        outcome.failure = CString::FromUtf8(result.Message());
    return outcome;
}
