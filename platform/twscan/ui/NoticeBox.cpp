#include "NoticeBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>

#include <cstdio>

namespace twscan {

void showNoticeBox(const char* text) {
    const QString message = QString::fromUtf8(text);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "twscan: %s\n", text);
        return;
    }
    QMetaObject::invokeMethod(
        qApp,
        [message] {
            auto* box =
                new QMessageBox(QMessageBox::Warning, QStringLiteral("Scanner"), message, QMessageBox::Ok);
            box->setObjectName(QStringLiteral("twscanNotice"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        },
        Qt::QueuedConnection);
}

} // namespace twscan
