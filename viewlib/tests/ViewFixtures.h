// What the view tests share: a Qt application, a host window to put views in, image files written
// with Qt, and the colours of the views' rendered pixels.
#pragma once

#include <classlib/CWnd.h>

#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>
#include <vector>

// Readable colours in test failures.
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "rgb(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace ViewFixtures {

inline const QColor kGrey(212, 208, 200);

void EnsureApplication();

// A PNG file of the given size in one colour, with an optional 10x10 square of another colour in its
// bottom-right corner.
QString WriteImage(const QTemporaryDir& dir, const QString& name, int width, int height, QColor fill,
                   QColor corner = QColor());

// What the window shows now: its client area painted afresh.
QImage Shown(CWnd& window);

// A top-level window to hold the views under test; destroyed with the fixture.
class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    CWnd* operator->() { return &m_window; }
    CWnd* get() { return &m_window; }

private:
    CWnd m_window;
};

// Answers every message box shown while it lives, as an operator would with OK, and keeps what each said.
class MessageBoxCatcher {
public:
    struct Seen {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
    };

    MessageBoxCatcher();
    const std::vector<Seen>& seen() const { return m_seen; }

private:
    void AnswerOpenBoxes();

    QTimer m_timer;
    std::vector<Seen> m_seen;
};

void WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

} // namespace ViewFixtures
