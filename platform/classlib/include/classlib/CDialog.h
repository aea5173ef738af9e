// A modal dialog built from a dialog template of the module's resources: caption, font, styles,
// and controls placed in dialog units converted with the template font's base units.
#pragma once

#include <classlib/CDataExchange.h>
#include <classlib/CWnd.h>

#include <memory>
#include <vector>

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or what EndDialog gave; -1 when the template is missing or cannot be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Dialog units to pixels with the template font's base units.
    void MapDialogRect(LPRECT lpRect) const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;
    // Closing a dialog cancels it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    BOOL CreateControls();

    int m_nModalResult = -1;
    int m_nBaseUnitX = 0;
    int m_nBaseUnitY = 0;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};
