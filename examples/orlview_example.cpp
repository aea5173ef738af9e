// A host program of the view library: one image shown in the zoomable page view, fitted to the
// window, beside a thumbnail strip. Usage: orlview_example IMAGE [SCREENSHOT.png]
// With SCREENSHOT the program saves what its window shows and ends.
#include <classlib/CWnd.h>
#include <viewlib/COrlImageView.h>
#include <viewlib/CThumbnailView.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Usage: orlview_example IMAGE [SCREENSHOT.png]\n", stderr);
        return 2;
    }
    const CString image(QString::fromLocal8Bit(argv[1]));

    CWnd window;
    window.CreateEx(0, nullptr, u"OrlView example", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                    nullptr, 0);
    // The views belong to their windows: the window deletes them when it is destroyed.
    auto* strip = static_cast<CThumbnailView*>(RUNTIME_CLASS(CThumbnailView)->CreateObject());
    strip->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 600), &window, 1);
    auto* page = static_cast<COrlImageView*>(RUNTIME_CLASS(COrlImageView)->CreateObject());
    page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(140, 0, 800, 600), &window, 2);

    strip->OnAddImage(image);
    page->OpenImage(image);
    page->OnFitPage();

    if (argc > 2) {
        QTimer::singleShot(0, [&] {
            const bool saved = window.GetClientWidget()->grab().save(QString::fromLocal8Bit(argv[2]));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
