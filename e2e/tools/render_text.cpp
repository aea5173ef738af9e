// Renders a line of text in the application's default font, black on white, into a PNG file, so
// that an end-to-end run can look for the same text in a screenshot of the real window (the X
// server has no way to read a widget's text back). Usage: render_text TEXT OUT.png
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString text = QString::fromUtf8(argv[1]);
    const QFontMetrics metrics(app.font());
    QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(app.font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, 2 + metrics.ascent()), text);
    painter.end();
    return image.save(QString::fromUtf8(argv[2])) ? 0 : 1;
}
