/*
 * Runs the application: start-up, message loop, shutdown, document opening, the recent file list
 * and the ini-file profile. AfxWinMain creates the QApplication, lets AfxWinInit fill in arguments
 * and name, then calls InitApplication, InitInstance and Run. ExitInstance closes both the normal
 * path, through Run, and a failed start. Profile calls share the path that SetRegistryKey builds,
 * so that call comes before loading or saving settings. Documents are opened by the first
 * registered template.
 */
#include <classlib/CWinApp.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/AfxIds.h>
#include <classlib/CDocTemplate.h>
#include <classlib/CWnd.h>
#include <classlib/Win32Api.h>

#include "OrlIconLoader.h"
#include "OrlQuitSignals.h"
#include "OrlXdg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

namespace {

constexpr LPCWSTR kRecentSection = u"Recent File List";
constexpr int kProfileValueMax = 4096;

CString recentKey(size_t index) {
    // Entries count from one: index 0 gives File1.
    CString key;
    key.Format(u"File%d", static_cast<int>(index + 1));
    return key;
}

CString programName(const char* argv0) {
    // Drops the folder and the last suffix: bin/viewer.x64.run gives viewer.x64.
    return CString::FromUtf8(QFileInfo(QString::fromLocal8Bit(argv0)).completeBaseName().toStdString());
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    AFX_MODULE_STATE* state = AfxGetModuleState();
    state->m_pCurrentWinApp = this;
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // m_pszAppName points into m_strAppName, so set it again whenever that string changes.
        m_pszAppName = m_strAppName;
        state->m_lpszCurrentAppName = m_pszAppName;
    }
}

CWinApp::~CWinApp() {
    m_templates.clear();
    // Either state may hold this app, and both must forget it before the object is gone.
    for (AFX_MODULE_STATE* state : {AfxGetModuleState(), AfxGetAppModuleState()}) {
        if (state->m_pCurrentWinApp == this) {
            state->m_pCurrentWinApp = nullptr;
            state->m_lpszCurrentAppName = nullptr;
        }
    }
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run() {
    // Without a main window there is no loop, and the program goes straight on to ExitInstance.
    if (m_pMainWnd) {
        OrlQuitSignals::Install();
        QApplication::exec();
    }
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    return CWnd::WalkPreTranslateTree(pMsg);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // The list holds smart pointers, so the caller must not delete the template.
    m_templates.emplace_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const {
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    CDocTemplate* docTemplate = GetFirstDocTemplate();
    return docTemplate ? docTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const CString& argument = m_arguments[i];
        // For the arguments -n and a.txt, ParseParam gets n as a flag, then a.txt as a plain, last
        // parameter. A slash starts no flag, as absolute paths begin with one.
        BOOL bFlag = !argument.IsEmpty() && argument[0] == u'-';
        CString param = bFlag ? argument.Mid(1) : argument;
        rCmdInfo.ParseParam(param, bFlag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command route goes first so that a mapped handler for ID_FILE_NEW replaces
        // OnFileNew. Success is judged by the main window.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
        return TRUE;
    }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : u"";
    m_pszRegistryKey = m_strRegistryKey;
    // Key Demo and name viewer give Demo/viewer.ini below the XDG configuration folder. The name
    // is read now, so it must be set by this point.
    std::string folder = orl::xdgConfigHome() + "/" + m_strRegistryKey.ToUtf8();
    std::string appName = CString(m_pszAppName ? m_pszAppName : u"").ToUtf8();
    m_strProfileName = CString::FromUtf8(folder + "/" + appName + ".ini");
    m_pszProfileName = m_strProfileName;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    m_recentFiles.clear();
    for (size_t i = 0; i < nMaxMRU; ++i) {
        CString path = GetProfileString(kRecentSection, recentKey(i));
        // Empty slots are skipped and the rest close up: File1 and File3 become entries 0 and 1.
        if (!path.IsEmpty())
            m_recentFiles.push_back(path);
    }
}

void CWinApp::SaveStdProfileSettings() {
    if (m_nMaxMRU == 0)
        return;
    // Every slot is written; null for those past the end removes what a longer list left there.
    for (size_t i = 0; i < m_nMaxMRU; ++i)
        WriteProfileString(kRecentSection, recentKey(i),
                           i < m_recentFiles.size() ? m_recentFiles[i].GetString() : nullptr);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_nMaxMRU == 0 || !lpszPathName || !*lpszPathName)
        return;
    // File names on this system are case-sensitive: only the very same path moves to the front.
    std::erase_if(m_recentFiles, [&](const CString& path) { return path.Compare(lpszPathName) == 0; });
    // With a limit of 3 and A, B, C listed, adding C gives C, A, B, and adding D to that gives D,
    // C, A.
    m_recentFiles.insert(m_recentFiles.begin(), CString(lpszPathName));
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    CString value;
    // Longer values are cut to fit this buffer; ReleaseBuffer sets the length again from the
    // terminator.
    LPWSTR buffer = value.GetBuffer(kProfileValueMax);
    GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault ? lpszDefault : u"", buffer,
                             kProfileValueMax, m_strProfileName);
    value.ReleaseBuffer();
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (m_strProfileName.IsEmpty())
        return FALSE;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_strProfileName.ToUtf8()).parent_path(),
                                        ignored);
    return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_strProfileName);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    CString value = GetProfileString(lpszSection, lpszEntry);
    if (value.IsEmpty())
        return static_cast<UINT>(nDefault);
    // Text that is no number gives 0, not nDefault. A stored -1 comes back as the largest UINT and
    // casts back to -1.
    return static_cast<UINT>(value.ToQString().toInt());
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    CString value;
    value.Format(u"%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, value);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return OrlIconLoader::Load(nIDResource);
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* docTemplate = GetFirstDocTemplate())
        docTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    QWidget* owner = m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr;
    QString path = QFileDialog::getOpenFileName(owner);
    if (!path.isEmpty())
        OpenDocumentFile(CString(path));
}

// The station has no printers to set up.
void CWinApp::OnFilePrintSetup() {}

void CWinApp::OnAppExit() {
    // Closing by message lets the window's own OnClose decide; destroying the main window is what
    // ends the loop.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

BOOL AfxWinInit(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    app->m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        app->m_arguments.push_back(CString::FromUtf8(argv[i]));
    if (!app->m_pszAppName) {
        // The name comes from the constructor's argument, else the title resource, else the
        // program file.
        if (!app->m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            app->m_strAppName = argc > 0 ? programName(argv[0]) : CString();
        app->m_pszAppName = app->m_strAppName;
    }
    AfxGetModuleState()->m_lpszCurrentAppName = app->m_pszAppName;
    QCoreApplication::setApplicationName(CString(app->m_pszAppName).ToQString());
    return TRUE;
}

int AfxWinMain(int argc, char** argv) {
    // Created first because it takes Qt's own options out of argc and argv before the application
    // sees them.
    QApplication qtApplication(argc, argv);
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(argc, argv))
        return -1;
    int exitCode = 0;
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        exitCode = app->ExitInstance();
    } else {
        exitCode = app->Run();
    }
    // Widgets handed to deleteLater may still be waiting after the loop; this deletes them while
    // the QApplication exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    CWnd* owner = AfxGetMainWnd();
    return ::MessageBox(owner ? owner->m_hWnd : nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}
