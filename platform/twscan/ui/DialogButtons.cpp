/*
 * Builds a standard button box and replaces its two texts through the application's translator;
 * connecting accepted and rejected is left to the caller.
 */
#include "DialogButtons.h"

#include <QCoreApplication>
#include <QPushButton>

namespace twscan {

QDialogButtonBox* okCancelButtons(QWidget* parent) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("twscan::DialogButtons", "OK"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("twscan::DialogButtons", "Cancel"));
    return buttons;
}

} // namespace twscan
