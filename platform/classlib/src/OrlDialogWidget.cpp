/*
 * Turns Escape and Enter into WM_COMMAND messages for the CWnd behind the dialog, whose handlers
 * then decide whether it closes.
 */
#include "OrlDialogWidget.h"

#include <classlib/CWnd.h>

#include <QKeyEvent>
#include <QPushButton>

void OrlDialogWidget::reject() {
    // QDialog's own key handling calls reject on Escape; without a CWnd the dialog simply closes.
    if (CWnd* wnd = CWnd::FromWidget(this))
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    else
        QDialog::reject();
}

void OrlDialogWidget::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    bool hasDefault = false;
    for (QPushButton* button : findChildren<QPushButton*>())
        hasDefault = hasDefault || button->isDefault();
    CWnd* wnd = CWnd::FromWidget(this);
    // With a default button, QDialog presses it on Enter, so sending IDOK as well would act twice.
    if (!enter || hasDefault || !wnd) {
        QDialog::keyPressEvent(event);
        return;
    }
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
