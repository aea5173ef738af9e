// The widget of a dialog: Escape asks the dialog to cancel (IDCANCEL) instead of closing it, and
// Enter without a default button asks for IDOK, as the system's dialogs do.
#pragma once

#include <QDialog>

class CWnd;

class OrlDialogWidget : public QDialog {
public:
    explicit OrlDialogWidget(QWidget* parent) : QDialog(parent) {}

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
