// The common dialog that picks a file to open or a name to save under, in its MFC shape, over Qt's
// own file dialog (the same on every desktop, and reachable by keys alone).
#pragma once

#include <classlib/CString.h>
#include <classlib/CWnd.h>

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

// The fields the dialog reads before it opens.
struct OPENFILENAMEW {
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
};

class CFileDialog {
public:
    // lpszFilter as MFC writes it: "PDF (*.pdf)|*.pdf|All (*.*)|*.*||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a file chosen, else IDCANCEL. A save dialog asks before a chosen file is replaced
    // when OFN_OVERWRITEPROMPT is set.
    INT_PTR DoModal();
    // The full path chosen, with the default extension added when the name had none.
    CString GetPathName() const { return m_strPathName; }

    OPENFILENAMEW m_ofn;

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    CString m_strPathName;
};
