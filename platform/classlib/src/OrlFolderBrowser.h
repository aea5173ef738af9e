// The browser window behind SHBrowseForFolderW: a folder dialog that takes BFFM_SETSELECTION.
#pragma once

#include <classlib/CString.h>
#include <classlib/CWnd.h>
#include <classlib/WinShellBrowse.h>

class OrlFolderBrowser : public CWnd {
public:
    explicit OrlFolderBrowser(const BROWSEINFOW& info) : m_info(info) {}

    // The picked folder's path, or empty when cancelled.
    CString Run();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;

private:
    BROWSEINFOW m_info;
};
