#include "OrlCaptureToolDoc.h"

#include "FolderPath.h"
#include "ImageView.h"
#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "PageFile.h"
#include "Resource.h"
#include "ScanLibrary.h"
#include "ScanThread.h"
#include "SmallView.h"
#include "WorkFolderDialog.h"

#include <base/DurableFile.h>
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CWinApp.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

BOOL SameFolder(const CString& a, const CString& b) {
    const fs::path pathA(a.ToUtf8());
    const fs::path pathB(b.ToUtf8());
    std::error_code error;
    if (fs::equivalent(pathA, pathB, error))
        return TRUE;
    return (pathA / "").lexically_normal() == (pathB / "").lexically_normal() ? TRUE : FALSE;
}

// Deletes the files directly inside the folder, never its sub-folders; with pageFilesOnly only the
// page files that the scan worker writes. Pages read but not shown yet stay, to arrive whole.
void DeleteFilesIn(const CString& folder, BOOL pageFilesOnly) {
    const CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
    std::error_code error;
    for (fs::directory_iterator it(folder.ToUtf8(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored))
            continue;
        const std::string fileName = it->path().filename().string();
        const CString name = CString::FromUtf8(fileName);
        const BOOL pageFile = CPageFile::IsPageFileName(name);
        if (pageFilesOnly && !pageFile)
            continue;
        if (pageFile && inFlight.Held(folder, CPageFile::NumberOf(name)))
            continue;
        // A page being written (its JPEG, or a page on a share without unnamed temporaries).
        if (orl::DurableFile::TemporaryInUse(fileName))
            continue;
        fs::remove(it->path(), ignored);
    }
}

CString ColourWord(int bits) {
    switch (bits) {
    case 1:
        return u"二值图";
    case 8:
        return u"灰度图";
    case 24:
        return u"彩色图";
    default:
        return CString();
    }
}

} // namespace

IMPLEMENT_DYNCREATE(COrlCaptureToolDoc, CDocument)

BEGIN_MESSAGE_MAP(COrlCaptureToolDoc, CDocument)
ON_COMMAND(ID_SELECT_SCANNER, OnSelectScanner)
ON_COMMAND(ID_SCAN_SETTINGS, OnScanSettings)
ON_COMMAND(ID_SCAN, OnScan)
ON_COMMAND(ID_SET_WORK_FOLDER, OnSetWorkFolder)
ON_COMMAND(ID_CLEAR_ALL, OnClearAll)
ON_COMMAND(ID_ENLARGE, OnEnlarge)
ON_COMMAND(ID_REDUCE, OnReduce)
ON_COMMAND(ID_FIT_WINDOW, OnFitWindow)
ON_COMMAND(ID_ACTUAL_SIZE, OnActualSize)
END_MESSAGE_MAP()

COrlCaptureToolDoc::COrlCaptureToolDoc() {
    if (auto* app = dynamic_cast<COrlCaptureToolApp*>(AfxGetApp()))
        m_strWorkPath = app->m_strWorkPathArg;
}

COrlCaptureToolDoc::~COrlCaptureToolDoc() = default;

// The pages are files of their own; the document stores nothing.
void COrlCaptureToolDoc::Serialize(CArchive&) {}

BOOL COrlCaptureToolDoc::OnNewDocument() {
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

// A folder named on the command line is opened as the document; there is nothing to read.
BOOL COrlCaptureToolDoc::OnOpenDocument(LPCTSTR) {
    return TRUE;
}

void COrlCaptureToolDoc::AddPage(const CString& path) {
    if (CMainFrame* frame = GetMainFrame()) {
        if (frame->m_pImageView) {
            frame->m_pImageView->OpenImage(path);
            frame->m_pImageView->OnFitPage();
        }
        if (frame->m_pSmallView)
            frame->m_pSmallView->OnAddImage(path);
    }
    m_strCurImage = path;
}

void COrlCaptureToolDoc::OnScanEnd() {
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusText(2, m_strCurImage);
    ShowImageInfo(m_strCurImage);
}

void COrlCaptureToolDoc::ShowImageInfo(const CString& path) {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pImageView)
        frame->m_pImageView->ReadImageInfo(path, m_nImageWidth, m_nImageHeight, m_nImageBits, m_nImageXDpi,
                                           m_nImageYDpi, m_nImageExtra);
    CString line;
    line.Format(u"图像信息:宽度:%d,高度:%d;色深:%s;分辨率:%d;本次扫描%d页,所用时间:%s", m_nImageWidth,
                m_nImageHeight, ColourWord(m_nImageBits), m_nImageXDpi, GetPageCount(), GetScanTime());
    if (frame)
        frame->SetStatusText(1, line);
}

BOOL COrlCaptureToolDoc::GetSettingsDone() const {
    std::lock_guard lock(m_lock);
    return m_bSettingsDone;
}

int COrlCaptureToolDoc::GetPageCount() const {
    std::lock_guard lock(m_lock);
    return m_nPageCount;
}

void COrlCaptureToolDoc::SetPageCount(int count) {
    std::lock_guard lock(m_lock);
    m_nPageCount = count;
}

void COrlCaptureToolDoc::IncrementPageCount() {
    std::lock_guard lock(m_lock);
    ++m_nPageCount;
}

CString COrlCaptureToolDoc::GetScanTime() const {
    std::lock_guard lock(m_lock);
    return m_strScanTime;
}

void COrlCaptureToolDoc::SetScanTime(const CString& text) {
    std::lock_guard lock(m_lock);
    m_strScanTime = text;
}

CString COrlCaptureToolDoc::GetWorkPath() const {
    std::lock_guard lock(m_lock);
    return m_strWorkPath;
}

void COrlCaptureToolDoc::SetWorkPath(const CString& path) {
    std::lock_guard lock(m_lock);
    m_strWorkPath = path;
}

void COrlCaptureToolDoc::OnSelectScanner() {
    ScanLibrary().SelectSource(0);
}

void COrlCaptureToolDoc::OnScanSettings() {
    const BOOL accepted = ScanLibrary().SetUI();
    {
        std::lock_guard lock(m_lock);
        m_bSettingsDone = accepted;
    }
    if (!accepted)
        AfxMessageBox(u"当前扫描仪可能不支持扫描设置", MB_OK);
}

void COrlCaptureToolDoc::OnScan() {
    StartScanThread(this);
}

void COrlCaptureToolDoc::OnSetWorkFolder() {
    CWorkFolderDialog dialog;
    dialog.DoModal();
}

// Empties the working folder, where the pages shown are. The default scan folder loses every file;
// a folder the operator chose loses only its page files.
void COrlCaptureToolDoc::OnClearAll() {
    if (AfxMessageBox(u"确定清空所有图像？", MB_OKCANCEL) != IDOK)
        return;
    const CString folder = GetWorkPath();
    DeleteFilesIn(folder, SameFolder(folder, GetDefaultScanFolder()) ? FALSE : TRUE);
    if (CMainFrame* frame = GetMainFrame()) {
        if (frame->m_pSmallView)
            frame->m_pSmallView->ClearImage();
        if (frame->m_pImageView)
            frame->m_pImageView->ClearImage();
        frame->SetStatusText(1, CString());
        frame->SetStatusText(2, CString());
    }
    UpdateAllViews(nullptr);
}

void COrlCaptureToolDoc::OnEnlarge() {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pImageView)
        frame->m_pImageView->OnZoomOut();
}

void COrlCaptureToolDoc::OnReduce() {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pImageView)
        frame->m_pImageView->OnZoomIn();
}

void COrlCaptureToolDoc::OnFitWindow() {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pImageView)
        frame->m_pImageView->OnFitPage();
}

void COrlCaptureToolDoc::OnActualSize() {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pImageView)
        frame->m_pImageView->OnFitAct();
}
