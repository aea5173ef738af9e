/*
 * Binds a dialog item to a control object that has no window yet.
 */
#include <classlib/CDataExchange.h>

#include <classlib/CWnd.h>

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!rControl.GetSafeHwnd())
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}
