#include "OrlDialogWidget.h"

#include <classlib/CWnd.h>

void OrlDialogWidget::reject() {
    if (CWnd* wnd = CWnd::FromWidget(this))
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    else
        QDialog::reject();
}
