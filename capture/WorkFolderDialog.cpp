/*
 * Lets the operator change the work folder. The field starts with the document's path, OnBrowse
 * may replace its text, and only OnOK passes the text on to the document and the configuration
 * file.
 */
#include "WorkFolderDialog.h"

#include "ConfigFile.h"
#include "FolderPath.h"
#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "Resource.h"

#include <classlib/WinShellBrowse.h>

namespace {

COrlCaptureToolDoc* ActiveCaptureDoc() {
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetCaptureDoc() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CWorkFolderDialog, CDialog)
ON_COMMAND(IDC_BROWSE, OnBrowse)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CWorkFolderDialog::CWorkFolderDialog() : CDialog(IDD_WORKFOLDER, nullptr) {}

void CWorkFolderDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WORK_PATH, m_editPath);
}

BOOL CWorkFolderDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a document the field is left as it is.
    if (COrlCaptureToolDoc* doc = ActiveCaptureDoc())
        m_editPath.SetWindowText(doc->GetWorkPath());
    return TRUE;
}

// Browsing starts at the stored folder, not at the text in the field.
void CWorkFolderDialog::OnBrowse() {
    const CString start = CConfigFile(GetIniPath()).ReadString(u"Config", u"PATH");
    BROWSEINFOW info{};
    info.hwndOwner = GetSafeHwnd();
    info.lpszTitle = u"请选择路径: ";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    info.lpfn = BrowseCallbackProc;
    // Points into `start`, which lives until the browser has closed; BrowseCallbackProc receives
    // it as lpData.
    info.lParam = reinterpret_cast<LPARAM>(start.GetString());
    LPITEMIDLIST picked = SHBrowseForFolderW(&info);
    if (!picked)
        return;
    WCHAR path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(picked, path))
        m_editPath.SetWindowText(path);
    // The shell allocated the item list, and the caller has to free it, whether or not it gave a
    // path.
    CoTaskMemFree(picked);
}

int BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData) {
    // TRUE says that lpData is a path string and not an item list.
    if (uMsg == BFFM_INITIALIZED)
        ::SendMessage(hwnd, BFFM_SETSELECTIONW, TRUE, lpData);
    return 0;
}

void CWorkFolderDialog::OnOK() {
    CString folder;
    m_editPath.GetWindowText(folder);
    COrlCaptureToolDoc* doc = ActiveCaptureDoc();
    if (doc)
        doc->SetWorkPath(folder);
    CConfigFile(GetIniPath()).WriteString(u"Config", u"PATH", folder);
    // The folder is made before the document shows it and looks for PDFs to recover.
    CreateFolderPath(folder);
    if (doc) {
        doc->ShowWorkFolder();
        doc->RecoverPdfs();
    }
    CDialog::OnOK();
}

void CWorkFolderDialog::OnClose() {
    CDialog::OnClose();
}
