// The widget of a dialog: Escape asks the dialog to cancel, as IDCANCEL, instead of closing it.
#pragma once

#include <QDialog>

class CWnd;

class OrlDialogWidget : public QDialog {
public:
    explicit OrlDialogWidget(QWidget* parent) : QDialog(parent) {}

    void reject() override;
};
