// The application: start-up and the message loop, the document templates, the command line, the
// recent-file list and settings in the user's configuration folder, and the standard commands.
#pragma once

#include <classlib/CCmdTarget.h>
#include <classlib/CCommandLineInfo.h>
#include <classlib/CString.h>
#include <classlib/WinUser.h>

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Registers with the current module; without a name the module's string AFX_IDS_APP_TITLE names it.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; returns the exit code of ExitInstance.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Settings live in <XDG config>/<registry key>/<application name>.ini.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

    HICON LoadIcon(UINT nIDResource) const;
    // Only what the system's old start-ups call; Qt draws 3-D controls already.
    BOOL Enable3dControls() { return TRUE; }

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // The program's arguments without its own name, as AfxWinMain received them.
    std::vector<CString> m_arguments;

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();

protected:
    void SaveStdProfileSettings();

    DECLARE_MESSAGE_MAP()

private:
    friend BOOL AfxWinInit(int argc, char** argv);

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;
};

// The main window of the current module's application, or null.
CWnd* AfxGetMainWnd();
// Records the arguments and names the application; the Qt application must exist.
BOOL AfxWinInit(int argc, char** argv);
// The program's entry: the Qt application, InitInstance, the message loop, ExitInstance.
int AfxWinMain(int argc, char** argv);
// Lets windows host controls by program identifier (see CWnd::CreateControl).
void AfxEnableControlContainer();
// A message box owned by the main window, captioned with the application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
