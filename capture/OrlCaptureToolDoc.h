// The capture program's one document: the working folder, the results of the last scan and the
// current page; the target of every scanner and page-view command.
#pragma once

#include "PdfWorker.h"

#include <classlib/CDocument.h>

class CRasterPage;

#include <mutex>
#include <set>
#include <vector>

class COrlCaptureToolDoc : public CDocument {
protected:
    COrlCaptureToolDoc();
    DECLARE_DYNCREATE(COrlCaptureToolDoc)

public:
    ~COrlCaptureToolDoc() override;
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

    // A page the scan stored; `pixels`, when the worker holds them, are shown without reading the
    // file again.
    void AddPage(const CString& path, CRasterPage* pixels = nullptr);
    // Shows the working folder's pages: the last one in the page view, their number in pane 1.
    void ShowWorkFolder();
    // Opens the page fitted in the page view and describes it, or says why it cannot be shown.
    void OpenPage(const CString& path);
    void OnScanEnd();
    void ShowImageInfo(const CString& path);

    const CString& GetCurImage() const { return m_strCurImage; }
    void SetCurImage(const CString& path) { m_strCurImage = path; }

    // Fields shared with the scan worker; each access holds the document's lock.
    BOOL GetSettingsDone() const;
    int GetPageCount() const;
    void SetPageCount(int count);
    void IncrementPageCount();
    CString GetScanTime() const;
    void SetScanTime(const CString& text);
    CString GetWorkPath() const;
    void SetWorkPath(const CString& path);

    void OnSelectScanner();
    void OnScanSettings();
    void OnScan();
    void OnSetWorkFolder();
    void OnClearAll();
    void OnEnlarge();
    void OnReduce();
    void OnFitWindow();
    void OnActualSize();
    void OnMakePdf();
    void OnPdfAfterScan();
    void OnSkipBlank();
    // One of the separation submenu's commands (ID_SEPARATE_OFF to ID_SEPARATE_BOTH).
    void OnSeparate(UINT id);
    // Turns the text layer of the PDFs on and off.
    void OnOcr();
    // Takes on the PDFs that a station left unfinished in the working folder.
    void RecoverPdfs();
    // Pane 2 counts the pages whose text has been read.
    void OnPdfProgress(int done, int total);
    // Tells the operator what became of each PDF finished since the last call.
    void OnPdfDone();
    // Marks on the strip the separator sheets and first pages of documents found since the last call.
    void OnPageRoles();
    // Tells the operator, once a run for each name, of names in the working folder that carry a page's
    // name but are no page file of their own (CPageFile::IsUsable), and were skipped.
    void TellNotPageFiles(const std::vector<CString>& names);
    // The check marks of the PDF and separation commands as the configuration file has them.
    void ShowPdfChecks();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bSettingsDone = 0;
    int m_nPageCount = 0;
    CString m_strScanTime;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nImageBits = 0;
    int m_nImageXDpi = 0;
    int m_nImageYDpi = 0;
    int m_nImageExtra = 0;
    CString m_strCurImage;
    CString m_strWorkPath;
    mutable std::mutex m_lock;
    // The pages added since the last scan ended: the running scan's, for its PDF. Used on the
    // user-interface thread only.
    std::vector<CString> m_scanPages;
    // The running scan is split into documents (the separation worker reads its pages).
    BOOL m_bSeparating = FALSE;
    // Package lists the operator has been told to install in this run.
    std::set<CString> m_toldMissing;
    // Names the operator has been told are no page files, in this run.
    std::set<CString> m_toldNotPages;

    // A PDF job with the blank-page settings and the window to tell, for pages still to be given.
    CPdfJob PdfSettings() const;
    void QueuePdf(std::vector<CString> pages, const CString& target, BOOL replace);
    void BeginSeparation();
    void TellMissingLanguages(const CString& packages, const CString& pdfName);
};
