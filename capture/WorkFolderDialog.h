// Dialog 130: the operator types or browses for the folder into which pages are written.
#pragma once

#include <classlib/CDialog.h>
#include <classlib/CEdit.h>

class CWorkFolderDialog : public CDialog {
public:
    CWorkFolderDialog();

    CEdit m_editPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnBrowse();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// Selects the start folder, passed as caller data, once the folder browser is up.
int BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
