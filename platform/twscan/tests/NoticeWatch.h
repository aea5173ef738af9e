// The operator's messages that the library has shown so far.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace twscan::test {

// Runs the queued events, then closes and returns the texts of every message box shown.
inline QStringList takeNotices() {
    QApplication::processEvents();
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            texts << box->text();
            box->close();
        }
    QApplication::processEvents();
    return texts;
}

} // namespace twscan::test
