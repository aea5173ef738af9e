// The capture program's one document: the working folder, the results of the last scan and the
// current page; the target of every scanner and page-view command.
#pragma once

#include <classlib/Afx.h>

#include <mutex>

class COrlCaptureToolDoc : public CDocument {
protected:
    COrlCaptureToolDoc();
    DECLARE_DYNCREATE(COrlCaptureToolDoc)

public:
    ~COrlCaptureToolDoc() override;
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

    void AddPage(const CString& path);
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

    afx_msg void OnSelectScanner();
    afx_msg void OnScanSettings();
    afx_msg void OnScan();
    afx_msg void OnSetWorkFolder();
    afx_msg void OnClearAll();
    afx_msg void OnEnlarge();
    afx_msg void OnReduce();
    afx_msg void OnFitWindow();
    afx_msg void OnActualSize();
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
};
