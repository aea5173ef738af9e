/*
 * Starts and ends the program. InitInstance prepares the resources, settles the configuration file
 * and the working folder, and then has the document template build the document and its frame,
 * with the folder ready in m_strWorkPathArg. GetIniPath decides which configuration file is read
 * and written, and works it out anew at each call. ExitInstance stops the workers in the order in
 * which work flows between them.
 */
#include "OrlCaptureTool.h"

#include "AboutDialog.h"
#include "CaptureResources.h"
#include "CaptureTranslator.h"
#include "ConfigFile.h"
#include "FolderPath.h"
#include "MainFrm.h"
#include "OrlCaptureToolDoc.h"
#include "OrlCaptureToolView.h"
#include "Resource.h"

#include <base/DurableFile.h>
#include <gdiplus/GdiPlusFlat.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CSingleDocTemplate.h>
#include <classlib/Win32Api.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr LPCWSTR kSection = u"Config";
constexpr LPCWSTR kDefaultTitle = u"Tolvane";
constexpr LPCWSTR kIniName = u"Tolvane.ini";

BOOL IsExistingFolder(const CString& path) {
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as no folder instead of
    // throwing.
    return std::filesystem::is_directory(path.ToUtf8(), error) ? TRUE : FALSE;
}

} // namespace

BEGIN_MESSAGE_MAP(COrlCaptureToolApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

COrlCaptureToolApp theApp;

COrlCaptureToolApp::COrlCaptureToolApp() {
    FillCaptureResources(AfxGetAppModuleState()->m_resources);
}

BOOL COrlCaptureToolApp::InitInstance() {
    const Gdiplus::GdiplusStartupInput gdiplusInput{1, nullptr, FALSE, FALSE};
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    // The menu's texts of the program's own are made again in the operator's language.
    InstallCaptureTranslator();
    FillCaptureResources(AfxGetAppModuleState()->m_resources);
    AfxEnableControlContainer();
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    // ProcessShellCommand needs this template to create the document and frame. The frame's
    // OnCreateClient makes the splitter's views itself, not the view class named here.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(COrlCaptureToolDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(COrlCaptureToolView)));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    m_strWorkPathArg = cmdInfo.m_strFileName;
    // Before DecideWorkFolder, which may write the configuration file: a file already there would
    // keep the preset from being copied.
    PrepareUserIniFile();
    if (!DecideWorkFolder())
        return FALSE;
    CreateFolderPath(m_strWorkPathArg);
    // Temporaries of pages that a crash of this host's station left behind; another machine's stay.
    orl::DurableFile::RemoveStaleTemporaries(m_strWorkPathArg.ToUtf8());

    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    ApplyTitle();
    if (CMainFrame* frame = GetMainFrame(); frame && frame->GetCaptureDoc()) {
        frame->GetCaptureDoc()->ShowPdfChecks();
        frame->GetCaptureDoc()->ShowWorkFolder();
        frame->GetCaptureDoc()->RecoverPdfs();
    }
    return TRUE;
}

// An installed program's folder is not the user's to write: the user's own copy of the
// configuration file starts as the administrator's preset beside the program, when there is one.
void COrlCaptureToolApp::PrepareUserIniFile() const {
    const CString iniPath = GetIniPath();
    const CString preset = GetModulePath() + kIniName;
    // The paths are equal when the program's folder is writable; the preset is then the file in
    // use.
    if (iniPath == preset || PathFileExistsW(iniPath))
        return;
    CreateFolderPath(GetUserIniFolder());
    // TRUE makes the copy fail rather than overwrite an existing file.
    if (PathFileExistsW(preset))
        CopyFileW(preset, iniPath, TRUE);
}

// A folder named on the command line must exist; otherwise "PATH", else the default scan folder.
BOOL COrlCaptureToolApp::DecideWorkFolder() {
    if (!m_strWorkPathArg.IsEmpty()) {
        if (IsExistingFolder(m_strWorkPathArg))
            return TRUE;
        AfxMessageBox(u"参数有误或指定路径不存在", MB_OK);
        return FALSE;
    }
    const CConfigFile config(GetIniPath());
    CString folder = config.ReadString(kSection, u"PATH");
    if (folder.IsEmpty()) {
        folder = GetDefaultScanFolder();
        // Written back, so that the next start reads the same folder from the file.
        config.WriteString(kSection, u"PATH", folder);
    }
    m_strWorkPathArg = folder;
    return TRUE;
}

void COrlCaptureToolApp::ApplyTitle() {
    const CConfigFile config(GetIniPath());
    CString title = config.ReadString(kSection, u"TITLE");
    if (title.IsEmpty()) {
        config.WriteString(kSection, u"TITLE", kDefaultTitle);
        title = kDefaultTitle;
    }
    m_pMainWnd->SetWindowText(title);
}

int COrlCaptureToolApp::ExitInstance() {
    // The scan worker's callback and the separation worker both call the PDF worker, so it stops
    // last; GDI+ is shut down after all three.
    m_scanWorker.Stop();
    m_separationWorker.Stop();
    m_pdfWorker.Stop();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}

CString COrlCaptureToolApp::GetModulePath() const {
    WCHAR buffer[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, buffer, MAX_PATH) == 0)
        return CString();
    const CString path(buffer);
    // Keeps the slash: "/opt/tool/capture" gives "/opt/tool/". Without a slash ReverseFind returns
    // -1 and the result is empty.
    return path.Left(path.ReverseFind(u'/') + 1);
}

void COrlCaptureToolApp::OnAppAbout() {
    CAboutDialog dialog;
    dialog.DoModal();
}

CString GetIniPath() {
    const CString folder = theApp.GetModulePath();
    // An empty program folder gives the bare file name, which is relative to the current
    // directory.
    if (folder.IsEmpty() || IsWritableFolder(folder))
        return folder + kIniName;
    return GetUserIniFolder() + u"/" + kIniName;
}
