/*
 * Shows a message without making the caller wait: the box is built later by the event loop of the
 * application's thread.
 */
#include "NoticeBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>

#include <cstdio>

namespace twscan {

void showNoticeBox(const QString& message) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "twscan: %s\n", message.toLocal8Bit().constData());
        return;
    }
    // Queued even when called on that thread; the lambda holds its own copy of the message, as the
    // caller's may be gone by then.
    QMetaObject::invokeMethod(
        qApp,
        [message] {
            auto* box = new QMessageBox(QMessageBox::Warning,
                                        QCoreApplication::translate("twscan::Notice", "Scanner"), message,
                                        QMessageBox::Ok);
            box->setObjectName(QStringLiteral("twscanNotice"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        },
        Qt::QueuedConnection);
}

} // namespace twscan
