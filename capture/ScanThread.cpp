#include "ScanThread.h"

#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "PageFile.h"
#include "PagesInFlight.h"
#include "ScanLibrary.h"
#include "ScanPageQueue.h"
#include "ScanRequest.h"
#include "ScanTime.h"
#include "SmallView.h"
#include "TestPause.h"

#include <base/DurableFile.h>
#include <classlib/Win32Api.h>
#include <imagefile/CRasterPage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

int g_nPageNumber = 0;

namespace {

// The reader takes numbers while the storer may move the counter past a number it found taken.
std::mutex g_pageNumberLock;

void EnableScanControls(CMainFrame* frame, BOOL enable) {
    if (!frame)
        return;
    if (frame->m_pSmallView)
        frame->m_pSmallView->EnableWindow(enable);
    frame->m_wndToolBar.EnableWindow(enable);
}

struct PageNumber {
    int previous;
    int taken;
};

// Skips numbers whose page is on disk from an earlier run, so that no page is overwritten.
PageNumber NextPageNumber(const CString& folder) {
    std::lock_guard lock(g_pageNumberLock);
    const int previous = g_nPageNumber;
    do
        ++g_nPageNumber;
    while (CPageFile::NumberTaken(folder, g_nPageNumber));
    return {previous, g_nPageNumber};
}

// An attempt that yields no page hands its number back, unless a later one was used meanwhile.
void HandBack(const PageNumber& number) {
    std::lock_guard lock(g_pageNumberLock);
    if (g_nPageNumber == number.taken)
        g_nPageNumber = number.previous;
}

void RaisePageNumber(int number) {
    std::lock_guard lock(g_pageNumberLock);
    g_nPageNumber = std::max(g_nPageNumber, number);
}

void RemoveFile(const CString& path) {
    std::error_code ignored;
    std::filesystem::remove(path.ToUtf8(), ignored);
}

// Moves the page's TIFF to a new number, claimed as every number is: by its TIFF name, never over a
// file, and left again when the number's JPEG name appeared meanwhile. FALSE leaves the page where it
// was.
BOOL MoveToNewNumber(const CString& folder, CString& tiffName) {
    CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
    for (;;) {
        const int number = NextPageNumber(folder).taken;
        const CString moved = CPageFile::TiffName(folder, number);
        inFlight.Hold(folder, number);
        if (::link(tiffName.ToUtf8().c_str(), moved.ToUtf8().c_str()) != 0) {
            const int error = errno;
            inFlight.Release(folder, number);
            if (error == EEXIST)
                continue;
            return FALSE;
        }
        RemoveFile(tiffName);
        inFlight.Release(folder, CPageFile::NumberOf(tiffName));
        tiffName = moved;
        if (!CPageFile::Exists(CPageFile::JpegName(moved)))
            return TRUE;
    }
}

// Writes a page that is not bilevel as JPEG under the JPEG name of its number and removes the TIFF
// once the JPEG file is in place. Returns the name of the file that holds the page: the TIFF name when
// no JPEG could be written (an unreadable page, a full disk), so that the page is never lost.
CString StoreAsJpeg(CRasterPage& page, const CString& folder, CString tiffName) {
    // The writer picks its encoder by the name's ending, which the temporary's name keeps.
    const std::string temporary = orl::DurableFile::TemporaryNameFor(CPageFile::JpegName(tiffName).ToUtf8());
    if (page.SaveToFile(CString::FromUtf8(temporary), 0)) {
        TestPause("ORL_TEST_JPEG_DELAY_MS");
        for (;;) {
            const CString jpegName = CPageFile::JpegName(tiffName);
            if (orl::DurableFile::PutFileInPlace(temporary, jpegName.ToUtf8(), orl::PutMode::Create)) {
                RemoveFile(tiffName);
                return jpegName;
            }
            // The page holds its TIFF name, so no station took the JPEG name; something else did.
            if (errno != EEXIST || !MoveToNewNumber(folder, tiffName))
                break;
        }
    }
    RemoveFile(CString::FromUtf8(temporary));
    return tiffName;
}

// The page's pixels stay in `page` for the page view.
CString StorePage(const CString& folder, const CString& tiffName, CRasterPage& page) {
    page.LoadFromFile(tiffName);
    if (page.m_bitCount == 1)
        return tiffName;
    return StoreAsJpeg(page, folder, tiffName);
}

// Stores each page the reader delivers (as JPEG unless bilevel) and hands it to the frame, in scan
// order, while the reader asks the scanner for the next ones.
void StoreAndShowPages(COrlCaptureToolDoc* doc, CMainFrame* frame, CScanPageQueue& pages) {
    while (const std::optional<CScanPageQueue::Page> page = pages.Pop()) {
        EnableScanControls(frame, FALSE);
        CRasterPage pixels;
        const CString pageName = StorePage(page->folder, page->fileName, pixels);
        if (frame)
            frame->SendMessage(WM_SCAN_PAGE, reinterpret_cast<WPARAM>(&pixels), reinterpret_cast<LPARAM>(&pageName));
        doc->IncrementPageCount();
    }
}

// Asks for pages while the library reports paper, handing each to `pages`; returns the library's
// time for writing files.
float ReadPages(COrlCaptureToolDoc* doc, CScanRequest& request, CScanPageQueue& pages) {
    const CScanLibrary& library = ScanLibrary();
    float saveTimeMs = 0;
    for (;;) {
        pages.WaitForRoom();
        if (theApp.m_scanWorker.StopRequested())
            return saveTimeMs;
        const CString folder = doc->GetWorkPath();
        const PageNumber number = NextPageNumber(folder);
        CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
        inFlight.HoldFrom(folder, number.taken);
        const CString tiffName = CPageFile::TiffName(folder, number.taken);
        if (!request.SetFileName(tiffName) || !library.ScanImage(request.Record())) {
            inFlight.ReleaseFrom(folder, number.taken);
            HandBack(number);
            return saveTimeMs;
        }
        // The library took the next free number when this one was taken meanwhile.
        const CString scannedName = CString::FromUtf8(std::string(request.FileName()));
        const int scannedNumber = CPageFile::NumberOf(scannedName);
        RaisePageNumber(scannedNumber);
        inFlight.Hold(folder, scannedNumber);
        inFlight.ReleaseFrom(folder, number.taken);
        pages.Push({folder, scannedName});
        const BOOL morePaper = library.HavePaper();
        saveTimeMs += library.GetSaveTime();
        if (!morePaper)
            return saveTimeMs;
    }
}

// The scanner is read continuously: page N is stored and shown while page N + 1 is read. Every page
// read before a fault or a stop is stored and shown before this returns.
float CollectPages(COrlCaptureToolDoc* doc, CMainFrame* frame, CScanRequest& request) {
    CScanPageQueue pages;
    std::jthread storer([&] { StoreAndShowPages(doc, frame, pages); });
    const float saveTimeMs = ReadPages(doc, request, pages);
    pages.Close();
    storer.join();
    // Pages that had no window to be shown in.
    theApp.m_scanWorker.PagesInFlight().ReleaseAll();
    return saveTimeMs;
}

float TickNow() {
    return static_cast<float>(GetTickCount());
}

} // namespace

DWORD ScanThreadProc(LPVOID param) {
    auto* doc = static_cast<COrlCaptureToolDoc*>(param);
    CMainFrame* frame = GetMainFrame();
    const CScanLibrary& library = ScanLibrary();
    const int askForSettings = doc->GetSettingsDone() ? 0 : 1;
    if (!library.ScanStart(0, askForSettings, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))
        return 0;
    CScanRequest request;
    library.GetDSInfo(request.InfoBlock());
    const float t0 = TickNow();
    doc->SetPageCount(0);
    const float saveTimeMs = CollectPages(doc, frame, request);
    library.ScanEnd();
    EnableScanControls(frame, TRUE);
    const float t1 = TickNow();
    doc->SetScanTime(FormatScanTime(ScanSeconds(t0, t1, saveTimeMs)));
    if (frame)
        frame->SendMessage(WM_SCAN_END, 0, 0);
    TestPause("ORL_TEST_SCAN_RETURN_DELAY_MS");
    return 1;
}

CScanWorker::CScanWorker(std::function<void(bool running)> runningChanged)
    : m_runningChanged(std::move(runningChanged)) {}

BOOL CScanWorker::Start(COrlCaptureToolDoc* doc) {
    if (m_bRunning)
        return FALSE;
    // The previous worker has handled its end of scan: at most its return is left to wait for.
    Join();
    m_bStopRequested = false;
    SetRunning(true);
    struct Launch {
        CScanWorker* worker;
        COrlCaptureToolDoc* doc;
    };
    auto* launch = new Launch{this, doc};
    m_hThread = CreateThread(
        nullptr, 0,
        [](LPVOID param) -> DWORD {
            const Launch launch = *static_cast<Launch*>(param);
            delete static_cast<Launch*>(param);
            const DWORD result = ScanThreadProc(launch.doc);
            launch.worker->SetRunning(false);
            return result;
        },
        launch, 0, nullptr);
    if (!m_hThread) {
        delete launch;
        SetRunning(false);
        return FALSE;
    }
    return TRUE;
}

void CScanWorker::ScanEndHandled() {
    SetRunning(false);
}

void CScanWorker::SetRunning(bool running) {
    m_bRunning = running;
    if (m_runningChanged)
        m_runningChanged(running);
}

BOOL CScanWorker::IsRunning() const {
    return m_bRunning ? TRUE : FALSE;
}

BOOL CScanWorker::StopRequested() const {
    return m_bStopRequested ? TRUE : FALSE;
}

void CScanWorker::Stop() {
    if (!m_hThread)
        return;
    if (m_bRunning) {
        m_bStopRequested = true;
        // Cancels the page being read; the worker's next request then yields no page.
        ScanLibrary().ScanEnd();
    }
    Join();
}

void CScanWorker::Join() {
    // Taken first: the wait runs the window's events, and one of them (a second quit) may join too.
    const HANDLE thread = std::exchange(m_hThread, nullptr);
    if (!thread)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

BOOL ScanThreadRunning() {
    return theApp.m_scanWorker.IsRunning();
}

BOOL StartScanThread(COrlCaptureToolDoc* doc) {
    return theApp.m_scanWorker.Start(doc);
}
