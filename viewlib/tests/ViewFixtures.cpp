/*
 * Lets view tests run real windows without an operator: a QApplication is made on first need, a
 * host window holds the views, and a timer answers message boxes.
 */
#include "ViewFixtures.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QWidget>

namespace ViewFixtures {

void EnsureApplication() {
    // QApplication keeps references to argc and argv, so these are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "viewlib_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

QString WriteImage(const QTemporaryDir& dir, const QString& name, int width, int height, QColor fill,
                   QColor corner) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(fill);
    if (corner.isValid()) {
        QPainter painter(&image);
        painter.fillRect(width - 10, height - 10, 10, 10, corner);
    }
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

QImage Shown(CWnd& window) {
    window.Invalidate(TRUE);
    // Paints now instead of waiting for the event loop, so the grab sees the latest state.
    window.UpdateWindow();
    return window.GetClientWidget()->grab().toImage();
}

HostWindow::HostWindow() {
    EnsureApplication();
    m_window.CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 1300), nullptr,
                      0);
}

HostWindow::~HostWindow() {
    m_window.DestroyWindow();
}

MessageBoxCatcher::MessageBoxCatcher() {
    EnsureApplication();
    // The timer runs inside the box's own event loop, which is the only loop turning while it is open.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
    m_timer.start(10);
}

void MessageBoxCatcher::AnswerOpenBoxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // A box that is already closed but still exists would otherwise be recorded twice.
        if (box == nullptr || !box->isVisible())
            continue;
        m_seen.push_back({box->text(), box->windowTitle(), box->icon()});
        // Ends the box's event loop, so the blocked call returns as if OK had been pressed.
        box->done(QMessageBox::Ok);
    }
}

void WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace ViewFixtures
