// The capture program's application object: start-up, configuration file and working folder.
#pragma once

#include "PdfWorker.h"
#include "ScanThread.h"
#include "SeparationWorker.h"

#include <classlib/CWinApp.h>

class COrlCaptureToolApp : public CWinApp {
public:
    COrlCaptureToolApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The program file's folder with its trailing "/", or the empty string.
    CString GetModulePath() const;

    // The working folder decided at start-up; the document copies it.
    CString m_strWorkPathArg;
    ULONG_PTR m_gdiplusToken = 0;
    // Writes the PDFs; stopped (the one being written finished) before the program ends.
    CPdfWorker m_pdfWorker;
    // The scan worker; stopped before the frame and the document are destroyed. Text recognition
    // waits while it scans.
    CScanWorker m_scanWorker{[this](bool running) { m_pdfWorker.HoldRecognition(running); }};
    // Splits scans into documents and hands them to the PDF worker; stopped before it.
    CSeparationWorker m_separationWorker{[this](CPdfJob job) { m_pdfWorker.Queue(std::move(job)); }};

    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareUserIniFile() const;
    BOOL DecideWorkFolder();
    void ApplyTitle();
};

extern COrlCaptureToolApp theApp;

// The configuration file in use: Tolvane.ini beside the program, or, when the user cannot write the
// program's folder, the user's own Tolvane/Tolvane.ini in the configuration folder.
CString GetIniPath();
