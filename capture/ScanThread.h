// The scan worker: one scan on a thread of its own, reading the scanner continuously while a second
// thread stores and shows the pages already read, in scan order.
#pragma once

#include "PagesInFlight.h"

#include <classlib/CString.h>

#include <atomic>
#include <functional>

class COrlCaptureToolDoc;

// Sent by the worker to the main frame, blocking until handled.
inline constexpr UINT WM_SCAN_END = 3024;
// lParam: a const CString* holding the page file name; wParam: a CRasterPage* of its pixels, which
// the handler may take; both valid while the send blocks.
inline constexpr UINT WM_SCAN_PAGE = 3025;

// Number of the last page written in this run; the first page of a run is 1.
extern int g_nPageNumber;

// The document is the argument. 1 after a scan that was started and ended, 0 when the scanning
// library refused to start.
DWORD ScanThreadProc(LPVOID param);

// The thread of the scan worker, owned by the application, so that quitting stops and joins it
// before the frame and the document that it uses are gone (the frame's close and the application's
// ExitInstance call Stop).
class CScanWorker {
public:
    // `runningChanged` hears when a scan begins (true) and when it has ended (false), on any thread.
    explicit CScanWorker(std::function<void(bool running)> runningChanged = {});
    CScanWorker(const CScanWorker&) = delete;
    CScanWorker& operator=(const CScanWorker&) = delete;

    // Runs ScanThreadProc on a thread of its own. FALSE while a scan is running: two workers would
    // share the page counter, the document and the library. A scan runs until its end-of-scan
    // message has been handled, or until its routine returns when it sends none.
    BOOL Start(COrlCaptureToolDoc* doc);
    // Called on the user-interface thread once the end-of-scan message has been handled: a scan asked
    // for from then on starts, though the worker may not have returned from its routine yet.
    void ScanEndHandled();
    BOOL IsRunning() const;
    // Asked by Stop: the worker asks for no further page.
    BOOL StopRequested() const;
    // Cancels the page being read, keeps every finished page and waits until the worker has ended;
    // on the user-interface thread the worker's sends are carried out meanwhile.
    void Stop();
    CPagesInFlight& PagesInFlight() { return m_pagesInFlight; }

private:
    void SetRunning(bool running);
    void Join();

    HANDLE m_hThread = nullptr;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopRequested{false};
    CPagesInFlight m_pagesInFlight;
    std::function<void(bool)> m_runningChanged;
};

// The application's worker.
BOOL StartScanThread(COrlCaptureToolDoc* doc);
BOOL ScanThreadRunning();
