#include "PdfWorker.h"

#include "CaptureTranslator.h"

#include <classlib/WinUser.h>
#include <document/BlankPageDetector.h>
#include <document/DocumentFiler.h>
#include <document/PdfDocument.h>

#include <filesystem>
#include <string>

CPdfWorker::~CPdfWorker() {
    Stop();
}

void CPdfWorker::Queue(CPdfJob job) {
    std::lock_guard lock(m_lock);
    if (m_bStopping)
        return;
    m_jobs.push_back(std::move(job));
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

void CPdfWorker::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_bStopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CPdfWorker::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        const CPdfJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        CPdfOutcome outcome = Make(job);
        lock.lock();
        m_outcomes.push_back(std::move(outcome));
        if (job.notify)
            ::PostMessage(job.notify, WM_PDF_DONE, 0, 0);
    }
}

CPdfOutcome CPdfWorker::Make(const CPdfJob& job) {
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
    orl::PdfResult result;
    if (!job.stem.IsEmpty()) {
        document.SetTitle(job.stem.ToUtf8());
        const orl::FiledDocument filed = orl::DocumentFiler::Write(document, job.folder.ToUtf8(), job.stem.ToUtf8());
        outcome.target = CString::FromUtf8(filed.path);
        result = filed.result;
    } else {
        document.SetTitle(std::filesystem::path(job.target.ToUtf8()).stem().string());
        result = document.Write(job.target.ToUtf8(),
                                job.replace ? orl::PdfDocument::Output::Replace : orl::PdfDocument::Output::Create);
    }
    outcome.written = result.Ok() ? TRUE : FALSE;
    outcome.pageCount = static_cast<int>(document.Pages().size());
    if (!result.Ok())
        outcome.failure = CString::FromUtf8(result.Message());
    return outcome;
}
