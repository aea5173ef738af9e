#include "ScanThread.h"

#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "PageFile.h"
#include "ScanLibrary.h"
#include "ScanRequest.h"
#include "ScanTime.h"
#include "SmallView.h"

#include <classlib/Win32Api.h>
#include <imagefile/CRasterPage.h>

#include <filesystem>
#include <system_error>

int g_nPageNumber = 0;

namespace {

void EnableScanControls(CMainFrame* frame, BOOL enable) {
    if (!frame)
        return;
    if (frame->m_pSmallView)
        frame->m_pSmallView->EnableWindow(enable);
    frame->m_wndToolBar.EnableWindow(enable);
}

// Skips numbers whose page is on disk from an earlier run, so that no page is overwritten.
int NextPageNumber(const CString& folder) {
    do
        ++g_nPageNumber;
    while (CPageFile::NumberTaken(folder, g_nPageNumber));
    return g_nPageNumber;
}

BOOL RenameFile(const CString& from, const CString& to) {
    std::error_code error;
    std::filesystem::rename(from.ToUtf8(), to.ToUtf8(), error);
    return error ? FALSE : TRUE;
}

void RemoveFile(const CString& path) {
    std::error_code ignored;
    std::filesystem::remove(path.ToUtf8(), ignored);
}

// Writes a page that is not bilevel as JPEG under the JPEG name and removes the TIFF once the
// JPEG file is complete. Returns the name of the file that holds the page: the TIFF name when no
// JPEG could be written (an unreadable page, a full disk), so that the page is never lost.
CString StoreAsJpeg(CRasterPage& page, const CString& tiffName) {
    const CString jpegName = CPageFile::JpegName(tiffName);
    // The writer picks its encoder by the name's ending, so the partial file ends in "jpg" too.
    const CString partialName = tiffName.Left(tiffName.GetLength() - 4) + u".part.jpg";
    if (page.SaveToFile(partialName, 0) && RenameFile(partialName, jpegName)) {
        RemoveFile(tiffName);
        return jpegName;
    }
    RemoveFile(partialName);
    return tiffName;
}

CString StorePage(const CString& tiffName) {
    CRasterPage page;
    page.LoadFromFile(tiffName);
    if (page.m_bitCount == 1)
        return tiffName;
    return StoreAsJpeg(page, tiffName);
}

// Asks for pages while the library reports paper; returns the library's time for writing files.
float CollectPages(COrlCaptureToolDoc* doc, CMainFrame* frame, CScanRequest& request) {
    const CScanLibrary& library = ScanLibrary();
    float saveTimeMs = 0;
    for (;;) {
        if (theApp.m_scanWorker.StopRequested())
            return saveTimeMs;
        const int previousNumber = g_nPageNumber;
        const CString folder = doc->GetWorkPath();
        const CString tiffName = CPageFile::TiffName(folder, NextPageNumber(folder));
        if (!request.SetFileName(tiffName) || !library.ScanImage(request.Record())) {
            g_nPageNumber = previousNumber;
            return saveTimeMs;
        }
        EnableScanControls(frame, FALSE);
        const CString pageName = StorePage(tiffName);
        if (frame)
            frame->SendMessage(WM_SCAN_PAGE, 0, reinterpret_cast<LPARAM>(&pageName));
        doc->IncrementPageCount();
        const BOOL morePaper = library.HavePaper();
        saveTimeMs += library.GetSaveTime();
        if (!morePaper)
            return saveTimeMs;
    }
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
    return 1;
}

BOOL CScanWorker::Start(COrlCaptureToolDoc* doc) {
    bool idle = false;
    if (!m_bRunning.compare_exchange_strong(idle, true))
        return FALSE;
    // The previous worker has returned from its routine; only its thread is left to join.
    Join();
    m_bStopRequested = false;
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
            launch.worker->m_bRunning = false;
            return result;
        },
        launch, 0, nullptr);
    if (!m_hThread) {
        delete launch;
        m_bRunning = false;
        return FALSE;
    }
    return TRUE;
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
    if (!m_hThread)
        return;
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

BOOL ScanThreadRunning() {
    return theApp.m_scanWorker.IsRunning();
}

BOOL StartScanThread(COrlCaptureToolDoc* doc) {
    return theApp.m_scanWorker.Start(doc);
}
