#include "ViewFixtures.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace ViewFixtures {

void EnsureApplication() {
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
    return window.GetClientWidget()->grab().toImage();
}

HostWindow::HostWindow() {
    EnsureApplication();
    m_window.Create(nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 1300), nullptr, 0);
}

HostWindow::~HostWindow() {
    m_window.DestroyWindow();
}

} // namespace ViewFixtures
