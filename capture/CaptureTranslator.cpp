/*
 * Loads the embedded Chinese translation into the running application and looks up the program's
 * own texts through Qt.
 */
#include "CaptureTranslator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

void InstallCaptureTranslator() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !QLocale::system().name().startsWith(QLatin1String("zh")))
        return;
    // The application is the parent and deletes the translator at its own end.
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral(":/capture/i18n/capture_zh_CN.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

CString CaptureText(const char* sourceText) {
    return CString(QCoreApplication::translate("Capture", sourceText));
}
