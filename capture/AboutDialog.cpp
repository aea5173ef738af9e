/*
 * Shows the caption from the ini file's Config/TITLE value, with the version added, in place of
 * the dialog template's fixed text.
 */
#include "AboutDialog.h"

#include "ConfigFile.h"
#include "OrlCaptureTool.h"
#include "Resource.h"

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX, nullptr) {}

BOOL CAboutDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString title = CConfigFile(GetIniPath()).ReadString(u"Config", u"TITLE");
    if (CWnd* text = GetDlgItem(IDC_ABOUT_TITLE))
        text->SetWindowText(title + u" 1.0版");
    return TRUE;
}
