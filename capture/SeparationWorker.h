// Splits each scan into documents at its separator sheets on a thread of its own: every stored page
// is read for its marks (patch code, barcodes) there, in page order, since reading them costs several
// times what storing the page does. What each page turned out to be is kept for the user-interface
// thread and announced to a window by a posted message; at the scan's end each document is handed on
// (to the PDF worker) as a job of its own, named by the scan's name template.
#pragma once

#include "PdfWorker.h"

#include <classlib/CString.h>
#include <document/DocumentSeparator.h>
#include <document/NameTemplate.h>
#include <document/SeparationRule.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

// Posted to the scan's window when a page's role is ready; both parameters 0.
inline constexpr UINT WM_PAGE_ROLE = 3028;

struct CPageRole {
    CString path;
    orl::DocumentSeparator::Role role = orl::DocumentSeparator::Role::Page;
    // The document the page belongs to, from 1; 0 for a separator sheet.
    int document = 0;
};

// How a scan's documents are filed: the PDF settings of every document's job, its folder and names.
struct CDocumentFiling {
    // Pages, folder and stem are filled in for each document.
    CPdfJob settings;
    CString folder;
    orl::NameTemplate names;
};

class CSeparationWorker {
public:
    using DocumentSink = std::function<void(CPdfJob)>;

    // Each document of an ended scan goes to `file`, on the worker's thread.
    explicit CSeparationWorker(DocumentSink file) : m_file(std::move(file)) {}
    CSeparationWorker(const CSeparationWorker&) = delete;
    CSeparationWorker& operator=(const CSeparationWorker&) = delete;
    ~CSeparationWorker();

    // A new scan split by `rule`, begun now; its roles are announced to `notify`.
    void BeginScan(orl::SeparationRule rule, HWND notify);
    // The scan's next page file, in page order.
    void AddPage(CString path);
    // The scan has ended: its documents are filed as given, or not at all.
    void EndScan(std::optional<CDocumentFiling> filing);
    // The oldest role not yet taken.
    std::optional<CPageRole> TakeRole();
    // Finishes the scans that have ended and hands their documents on (a scan's documents are not
    // lost by quitting right after it), drops the pages of one that has not, then joins the thread;
    // later calls are ignored.
    void Stop();

private:
    struct Begin {
        orl::SeparationRule rule;
        HWND notify;
        std::time_t started;
    };
    struct Page {
        CString path;
    };
    struct End {
        std::optional<CDocumentFiling> filing;
    };
    using Step = std::variant<Begin, Page, End>;
    // The scan being split, on the worker's thread.
    struct Scan {
        orl::DocumentSeparator separator;
        HWND notify;
        std::time_t started;
        std::vector<CString> pages;
    };

    void Queue(Step step);
    void Run();
    void Do(Begin& begin);
    void Do(Page& page);
    void Do(End& end);
    void FileDocuments(const CDocumentFiling& filing);

    DocumentSink m_file;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Step> m_steps;
    std::deque<CPageRole> m_roles;
    bool m_bStopping = false;
    std::optional<Scan> m_scan;
    std::thread m_thread;
};
