// The operator's messages that the library has shown so far.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <gtest/gtest.h>

namespace twscan::test {

// Runs the queued events, then closes and returns the texts of every message box shown. The library's
// messages must not block: none of them may be modal.
inline QStringList takeNotices() {
    QApplication::processEvents();
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            EXPECT_FALSE(box->isModal());
            texts << box->text();
            box->close();
        }
    QApplication::processEvents();
    return texts;
}

} // namespace twscan::test
