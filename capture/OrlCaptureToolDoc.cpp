#include "OrlCaptureToolDoc.h"

#include "CaptureTranslator.h"
#include "ConfigFile.h"
#include "FolderPath.h"
#include "ImageView.h"
#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "PageFile.h"
#include "PageFolder.h"
#include "PageProblem.h"
#include "PdfWorker.h"
#include "PendingPdf.h"
#include "Resource.h"
#include "ScanLibrary.h"
#include "ScanThread.h"
#include "SeparationWorker.h"
#include "SmallView.h"
#include "WorkFolderDialog.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CFileDialog.h>
#include <classlib/CWinApp.h>
#include <classlib/WinMenu.h>
#include <document/BlankPageDetector.h>
#include <document/NameTemplate.h>
#include <document/SeparationRule.h>

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Deletes the page files the strip shows, and nothing else. Pages read but not shown yet stay, to
// arrive whole, and so do the pages of a PDF not written yet (this station's or another's), to be in
// it; the next clear deletes them. The paths deleted (or gone already).
std::set<CString> DeleteShownPages(const CString& folder, const std::vector<CString>& shown) {
    const CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
    const std::set<CString> pending = CPendingPdf::PagesNeeded(folder);
    std::set<CString> deleted;
    for (const CString& path : shown) {
        const CString name = path.Mid(path.ReverseFind(u'/') + 1);
        if (inFlight.Held(folder, CPageFile::NumberOf(name)) || pending.contains(name))
            continue;
        // Whatever took a page's name meanwhile is not the page that was shown.
        if (!CPageFolder::VersionOf(path))
            continue;
        if (::unlink(path.ToUtf8().c_str()) == 0 || errno == ENOENT)
            deleted.insert(path);
    }
    return deleted;
}

// "00012.tif cannot be shown: the file is empty".
CString UnreadablePage(const CString& path, const CString& problem) {
    return CString(QCoreApplication::translate("Capture", "%1 cannot be shown: %2")
                       .arg(path.Mid(path.ReverseFind(u'/') + 1).ToQString(), problem.ToQString()));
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

constexpr LPCWSTR kConfig = u"Config";
// A PDF of every scan's pages.
constexpr LPCWSTR kPdfKey = u"PDF";
// Blank pages are left out of the PDFs.
constexpr LPCWSTR kSkipBlankKey = u"SKIPBLANK";
// Millimetres at each edge that the blank-page test leaves out.
constexpr LPCWSTR kBlankMarginKey = u"BLANKMARGIN";
// Percent of dark cells below which a page is blank.
constexpr LPCWSTR kBlankThresholdKey = u"BLANKTHRESHOLD";
// What splits a scan into documents: empty (nothing), "patch", "barcode" or "patch,barcode".
constexpr LPCWSTR kSeparateKey = u"SEPARATE";
// A regular expression that a barcode's whole text matches to start a document; any barcode when empty.
constexpr LPCWSTR kBarcodeKey = u"BARCODE";
// The template of a separated document's file name.
constexpr LPCWSTR kNameKey = u"NAME";
// The languages of the PDFs' text layer; empty: no text layer.
constexpr LPCWSTR kOcrKey = u"OCR";
// What the menu item stores when it turns recognition on.
constexpr LPCWSTR kDefaultOcrLanguages = u"chi_sim+eng";

BOOL ConfigFlag(LPCWSTR key) {
    return CConfigFile(GetIniPath()).ReadString(kConfig, key) == u"1" ? TRUE : FALSE;
}

void ToggleConfigFlag(LPCWSTR key) {
    CConfigFile(GetIniPath()).WriteString(kConfig, key, ConfigFlag(key) ? u"0" : u"1");
}

// A number of zero or more from the configuration file, or the fallback when the key is missing or
// holds no such number.
double ConfigNumber(LPCWSTR key, double fallback) {
    const std::string text = CConfigFile(GetIniPath()).ReadString(kConfig, key).ToUtf8();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 0 ? value
                                                                                                  : fallback;
}

// "<first>-<last>.pdf" from the names of the first and last page ("00001-00010.pdf").
CString PdfName(const std::vector<CString>& pages) {
    const auto stem = [](const CString& path) {
        return CString::FromUtf8(fs::path(path.ToUtf8()).stem().string());
    };
    return stem(pages.front()) + u"-" + stem(pages.back()) + u".pdf";
}

CString ConfigText(LPCWSTR key) {
    return CConfigFile(GetIniPath()).ReadString(kConfig, key);
}

// The separation of the next scan: none when SEPARATE names no rule; any barcode counts when BARCODE
// is empty or no valid expression.
orl::SeparationRule ConfigSeparation() {
    orl::SeparationRule rule =
        orl::SeparationRule::Parse(ConfigText(kSeparateKey).ToUtf8()).value_or(orl::SeparationRule());
    if (const CString pattern = ConfigText(kBarcodeKey); !pattern.IsEmpty())
        rule.SetBarcodePattern(pattern.ToUtf8());
    return rule;
}

// NAME, or the default template when it is empty or no template.
orl::NameTemplate ConfigNames() {
    return orl::NameTemplate::Parse(ConfigText(kNameKey).ToUtf8()).value_or(orl::NameTemplate());
}

// The separation submenu's commands and the value of SEPARATE each stands for.
struct SeparationCommand {
    UINT id;
    LPCWSTR words;
};
constexpr std::array<SeparationCommand, 4> kSeparationCommands = {{
    {ID_SEPARATE_OFF, u""},
    {ID_SEPARATE_PATCH, u"patch"},
    {ID_SEPARATE_BARCODE, u"barcode"},
    {ID_SEPARATE_BOTH, u"patch,barcode"},
}};

CString OcrLanguages() {
    return ConfigText(kOcrKey);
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
ON_COMMAND(ID_MAKE_PDF, OnMakePdf)
ON_COMMAND(ID_PDF_AFTER_SCAN, OnPdfAfterScan)
ON_COMMAND(ID_SKIP_BLANK, OnSkipBlank)
ON_COMMAND_RANGE(ID_SEPARATE_OFF, ID_SEPARATE_BOTH, OnSeparate)
ON_COMMAND(ID_OCR, OnOcr)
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

void COrlCaptureToolDoc::AddPage(const CString& path, CRasterPage* pixels) {
    if (CMainFrame* frame = GetMainFrame()) {
        if (frame->m_pImageView) {
            if (pixels && pixels->m_bits)
                frame->m_pImageView->OpenHeldPage(path, *pixels);
            else
                frame->m_pImageView->OpenImage(path);
            frame->m_pImageView->OnFitPage();
        }
        if (frame->m_pSmallView)
            frame->m_pSmallView->AddScannedPage(path);
    }
    m_strCurImage = path;
    if (m_scanPages.empty())
        BeginSeparation();
    m_scanPages.push_back(path);
    if (m_bSeparating)
        theApp.m_separationWorker.AddPage(path);
}

void COrlCaptureToolDoc::ShowWorkFolder() {
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->m_pSmallView || !frame->m_pImageView)
        return;
    std::vector<CString> notPageFiles;
    const int count = frame->m_pSmallView->ShowFolder(GetWorkPath(), notPageFiles);
    TellNotPageFiles(notPageFiles);
    const std::vector<CString> pages = frame->m_pSmallView->GetPagePaths();
    if (pages.empty()) {
        frame->m_pImageView->ClearImage();
        m_strCurImage.Empty();
        frame->SetStatusText(1, CString());
        frame->SetStatusText(2, CString());
        return;
    }
    OpenPage(pages.back());
    CString line(QCoreApplication::translate("Capture", "Pages in the working folder: %1").arg(count));
    if (!frame->m_pImageView->HoldsPicture())
        line += CString(u" ") + UnreadablePage(pages.back(), CPageProblem::Describe(pages.back()));
    frame->SetStatusText(1, line);
}

void COrlCaptureToolDoc::OpenPage(const CString& path) {
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->m_pImageView)
        return;
    frame->m_pImageView->OpenImage(path);
    frame->m_pImageView->OnFitPage();
    m_strCurImage = path;
    frame->SetStatusText(2, path);
    if (frame->m_pImageView->HoldsPicture())
        ShowImageInfo(path);
    else
        frame->SetStatusText(1, UnreadablePage(path, CPageProblem::Describe(path)));
}

// A scan's first page: the configuration decides whether this scan is split into documents.
void COrlCaptureToolDoc::BeginSeparation() {
    orl::SeparationRule rule = ConfigSeparation();
    m_bSeparating = rule.ByPatch() || rule.ByBarcode() ? TRUE : FALSE;
    if (!m_bSeparating)
        return;
    CMainFrame* frame = GetMainFrame();
    theApp.m_separationWorker.BeginScan(std::move(rule), frame ? frame->m_hWnd : nullptr);
}

void COrlCaptureToolDoc::OnScanEnd() {
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusText(2, m_strCurImage);
    ShowImageInfo(m_strCurImage);
    // The PDF is written after the scan's time was taken and its line shown, on the PDF worker.
    std::vector<CString> pages = std::exchange(m_scanPages, {});
    if (std::exchange(m_bSeparating, FALSE)) {
        std::optional<CDocumentFiling> filing;
        if (ConfigFlag(kPdfKey))
            filing = CDocumentFiling{PdfSettings(), CPdfWorker::DocumentFolder(GetWorkPath()), ConfigNames()};
        theApp.m_separationWorker.EndScan(std::move(filing));
    } else if (!pages.empty() && ConfigFlag(kPdfKey)) {
        const CString target = CPdfWorker::DocumentFolder(GetWorkPath()) + u"/" + PdfName(pages);
        QueuePdf(std::move(pages), target, FALSE);
    }
}

void COrlCaptureToolDoc::ShowImageInfo(const CString& path) {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pImageView &&
        !frame->m_pImageView->HeldPageInfo(path, m_nImageWidth, m_nImageHeight, m_nImageBits, m_nImageXDpi,
                                           m_nImageYDpi))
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

// Deletes the pages the strip shows, and empties the page view.
void COrlCaptureToolDoc::OnClearAll() {
    if (AfxMessageBox(u"确定清空所有图像？", MB_OKCANCEL) != IDOK)
        return;
    if (CMainFrame* frame = GetMainFrame()) {
        if (frame->m_pSmallView)
            frame->m_pSmallView->ForgetPages(DeleteShownPages(GetWorkPath(), frame->m_pSmallView->GetPagePaths()));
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

CPdfJob COrlCaptureToolDoc::PdfSettings() const {
    CPdfJob job;
    job.skipBlank = ConfigFlag(kSkipBlankKey);
    job.blankMarginMm = ConfigNumber(kBlankMarginKey, orl::BlankPageDetector::kDefaultMarginMm);
    job.blankThresholdPercent = ConfigNumber(kBlankThresholdKey, orl::BlankPageDetector::kDefaultThresholdPercent);
    job.ocrLanguages = OcrLanguages();
    if (CMainFrame* frame = GetMainFrame())
        job.notify = frame->m_hWnd;
    return job;
}

void COrlCaptureToolDoc::QueuePdf(std::vector<CString> pages, const CString& target, BOOL replace) {
    CPdfJob job = PdfSettings();
    job.pages = std::move(pages);
    job.target = target;
    job.replace = replace;
    theApp.m_pdfWorker.Queue(std::move(job));
}

// A PDF of the pages the strip shows, in the strip's order, under a name the operator confirms.
void COrlCaptureToolDoc::OnMakePdf() {
    CMainFrame* frame = GetMainFrame();
    std::vector<CString> pages;
    if (frame && frame->m_pSmallView)
        pages = frame->m_pSmallView->GetPagePaths();
    if (pages.empty()) {
        AfxMessageBox(CaptureText(QT_TRANSLATE_NOOP("Capture", "There are no pages to put into a PDF.")), MB_OK);
        return;
    }
    const CString folder = CPdfWorker::DocumentFolder(GetWorkPath());
    CFileDialog dialog(FALSE, u"pdf", PdfName(pages), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"PDF (*.pdf)|*.pdf||", frame);
    dialog.m_ofn.lpstrInitialDir = folder;
    dialog.m_ofn.lpstrTitle = u"生成PDF文档";
    if (dialog.DoModal() != IDOK)
        return;
    QueuePdf(std::move(pages), dialog.GetPathName(), TRUE);
}

void COrlCaptureToolDoc::OnPdfAfterScan() {
    ToggleConfigFlag(kPdfKey);
    ShowPdfChecks();
}

void COrlCaptureToolDoc::OnSkipBlank() {
    ToggleConfigFlag(kSkipBlankKey);
    ShowPdfChecks();
}

void COrlCaptureToolDoc::OnSeparate(UINT id) {
    for (const SeparationCommand& command : kSeparationCommands)
        if (command.id == id)
            CConfigFile(GetIniPath()).WriteString(kConfig, kSeparateKey, command.words);
    ShowPdfChecks();
}

// On with the usual languages, off by emptying the key; languages written by hand are kept until then.
void COrlCaptureToolDoc::OnOcr() {
    CConfigFile(GetIniPath()).WriteString(kConfig, kOcrKey, OcrLanguages().IsEmpty() ? kDefaultOcrLanguages : u"");
    ShowPdfChecks();
}

void COrlCaptureToolDoc::RecoverPdfs() {
    if (CMainFrame* frame = GetMainFrame())
        theApp.m_pdfWorker.Recover(GetWorkPath(), frame->m_hWnd);
}

void COrlCaptureToolDoc::OnPdfProgress(int done, int total) {
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusText(2, CString(QCoreApplication::translate("Capture", "Recognising text %1/%2")
                                            .arg(done)
                                            .arg(total)));
}

void COrlCaptureToolDoc::ShowPdfChecks() {
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    const HMENU menu = ::GetMenu(frame->m_hWnd);
    const auto check = [menu](UINT id, bool on) { ::CheckMenuItem(menu, id, on ? MF_CHECKED : MF_UNCHECKED); };
    check(ID_PDF_AFTER_SCAN, ConfigFlag(kPdfKey));
    check(ID_SKIP_BLANK, ConfigFlag(kSkipBlankKey));
    check(ID_OCR, !OcrLanguages().IsEmpty());
    const orl::SeparationRule rule = ConfigSeparation();
    for (const SeparationCommand& command : kSeparationCommands) {
        const orl::SeparationRule words = *orl::SeparationRule::Parse(CString(command.words).ToUtf8());
        check(command.id, words.ByPatch() == rule.ByPatch() && words.ByBarcode() == rule.ByBarcode());
    }
}

void COrlCaptureToolDoc::OnPageRoles() {
    CMainFrame* frame = GetMainFrame();
    while (const std::optional<CPageRole> role = theApp.m_separationWorker.TakeRole()) {
        if (!frame || !frame->m_pSmallView)
            continue;
        if (role->role == orl::DocumentSeparator::Role::SeparatorSheet)
            frame->m_pSmallView->MarkSeparatorSheet(role->path);
        else if (role->role == orl::DocumentSeparator::Role::FirstPage)
            frame->m_pSmallView->MarkDocumentStart(role->path, role->document);
    }
}

// Pane 2 names the PDF written (it holds the current page's path again after a click on a
// thumbnail); a PDF that could not be written is a message.
void COrlCaptureToolDoc::OnPdfDone() {
    while (const std::optional<CPdfOutcome> outcome = theApp.m_pdfWorker.TakeOutcome()) {
        if (!outcome->written) {
            AfxMessageBox(CString(QCoreApplication::translate("Capture", "No PDF was written: %1")
                                      .arg(outcome->failure.ToQString())),
                          MB_OK);
            continue;
        }
        // The name alone: a long folder would push the count of blank pages out of the pane.
        const std::string name = fs::path(outcome->target.ToUtf8()).filename().string();
        QString text = QCoreApplication::translate("Capture", "PDF written: %1").arg(QString::fromStdString(name));
        if (outcome->blankCount > 0)
            text += QCoreApplication::translate("Capture", " (blank pages left out: %1)").arg(outcome->blankCount);
        // Named before a message about missing language data, which the pane would otherwise
        // contradict with its count of pages being read.
        if (CMainFrame* frame = GetMainFrame())
            frame->SetStatusText(2, CString(text));
        TellMissingLanguages(outcome->missingPackages, CString::FromUtf8(name));
    }
}

void COrlCaptureToolDoc::TellNotPageFiles(const std::vector<CString>& names) {
    QStringList untold;
    for (const CString& name : names)
        if (m_toldNotPages.insert(name).second)
            untold.append(name.ToQString());
    if (untold.isEmpty())
        return;
    AfxMessageBox(CString(QCoreApplication::translate(
                              "Capture", "These names in the working folder carry a page's name but "
                                         "are no page file of their own (a link, a FIFO, a device or a "
                                         "folder); they are neither read nor deleted: %1")
                              .arg(untold.join(u", "))),
                  MB_OK);
}

// Once a run for each set of packages: every scan's PDF would ask again.
void COrlCaptureToolDoc::TellMissingLanguages(const CString& packages, const CString& pdfName) {
    if (packages.IsEmpty() || !m_toldMissing.insert(packages).second)
        return;
    AfxMessageBox(CString(QCoreApplication::translate("Capture",
                                                      "The language data for reading text is missing: %1 was "
                                                      "written without text. Install the Debian package %2.")
                              .arg(pdfName.ToQString(), packages.ToQString())),
                  MB_OK);
}
