// Driving the library's modal dialogs from a test on the offscreen platform.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace twscan::test {

// Runs `drive` on the modal dialog once it is shown; the dialog call itself blocks until then.
inline void whenDialogShows(std::function<void(QDialog*)> drive) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            drive(dialog);
        }
    });
    timer->start(10);
}

// Handles events (the dialog's own timers among them) until `condition` holds, for at most 20 s.
inline bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

template <typename Widget> Widget* child(QWidget* parent, const char* name) {
    auto* w = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

inline void chooseData(QComboBox* box, const QVariant& value) {
    const int i = box->findData(value);
    ASSERT_GE(i, 0) << value.toString().toStdString();
    box->setCurrentIndex(i);
}

} // namespace twscan::test
