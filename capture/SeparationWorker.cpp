#include "SeparationWorker.h"

#include <classlib/WinUser.h>
#include <document/PageMarksReader.h>

#include <algorithm>
#include <filesystem>

namespace {

// A page file's name without its ending: its number as the file carries it ("00012").
std::string PageStem(const CString& path) {
    return std::filesystem::path(path.ToUtf8()).stem().string();
}

} // namespace

CSeparationWorker::~CSeparationWorker() {
    Stop();
}

void CSeparationWorker::BeginScan(orl::SeparationRule rule, HWND notify) {
    Queue(Begin{std::move(rule), notify, std::time(nullptr)});
}

void CSeparationWorker::AddPage(CString path) {
    Queue(Page{std::move(path)});
}

void CSeparationWorker::EndScan(std::optional<CDocumentFiling> filing) {
    Queue(End{std::move(filing)});
}

std::optional<CPageRole> CSeparationWorker::TakeRole() {
    std::lock_guard lock(m_lock);
    if (m_roles.empty())
        return std::nullopt;
    CPageRole role = std::move(m_roles.front());
    m_roles.pop_front();
    return role;
}

void CSeparationWorker::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_bStopping = true;
        // Pages of a scan that will not end now lead to no document: not worth their reading.
        const auto lastEnd = std::find_if(m_steps.rbegin(), m_steps.rend(),
                                          [](const Step& step) { return std::holds_alternative<End>(step); });
        m_steps.erase(lastEnd.base(), m_steps.end());
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CSeparationWorker::Queue(Step step) {
    std::lock_guard lock(m_lock);
    if (m_bStopping)
        return;
    m_steps.push_back(std::move(step));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_changed.notify_all();
}

void CSeparationWorker::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStopping || !m_steps.empty(); });
        if (m_steps.empty())
            return;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        lock.unlock();
        std::visit([this](auto& s) { Do(s); }, step);
        lock.lock();
    }
}

void CSeparationWorker::Do(Begin& begin) {
    m_scan.emplace(Scan{orl::DocumentSeparator(std::move(begin.rule)), begin.notify, begin.started, {}});
}

void CSeparationWorker::Do(Page& page) {
    if (!m_scan)
        return;
    // A page that cannot be read carries no marks: it stays in its document.
    const orl::PageMarks marks = orl::PageMarksReader().Read(page.path.ToUtf8()).value_or(orl::PageMarks{});
    CPageRole role{page.path, m_scan->separator.Add(marks), 0};
    if (role.role != orl::DocumentSeparator::Role::SeparatorSheet)
        role.document = static_cast<int>(m_scan->separator.Documents().size());
    m_scan->pages.push_back(std::move(page.path));
    std::lock_guard lock(m_lock);
    m_roles.push_back(std::move(role));
    if (m_scan->notify)
        ::PostMessage(m_scan->notify, WM_PAGE_ROLE, 0, 0);
}

void CSeparationWorker::Do(End& end) {
    if (m_scan && end.filing)
        FileDocuments(*end.filing);
    m_scan.reset();
}

// One PDF job a document, named from its first and last page file, its barcode, its number from 1
// and the scan's time; separator sheets are in none.
void CSeparationWorker::FileDocuments(const CDocumentFiling& filing) {
    orl::NameFields fields;
    localtime_r(&m_scan->started, &fields.when);
    for (const orl::SeparatedDocument& document : m_scan->separator.Documents()) {
        CPdfJob job = filing.settings;
        job.pages.clear();
        for (const std::size_t page : document.pages)
            job.pages.push_back(m_scan->pages[page]);
        fields.first = PageStem(job.pages.front());
        fields.last = PageStem(job.pages.back());
        fields.barcode = document.barcode;
        job.folder = filing.folder;
        job.stem = CString::FromUtf8(filing.names.NameFor(fields));
        ++fields.number;
        m_file(std::move(job));
    }
}
