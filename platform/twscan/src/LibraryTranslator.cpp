/*
 * Makes a single attempt per process to load the Chinese texts and install them; callers arriving
 * meanwhile wait in call_once until it is over.
 */
#include "LibraryTranslator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <mutex>

namespace twscan {

void installLibraryTranslator() {
    static std::once_flag once;
    std::call_once(once, [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || !QLocale::system().name().startsWith(QLatin1String("zh")))
            return;
        auto* translator = new QTranslator;
        if (!translator->load(QStringLiteral(":/twscan/i18n/twscan_zh_CN.qm"))) {
            delete translator;
            return;
        }
        // Comes before setParent: Qt requires parent and child to live in the same thread, and the
        // caller's may be another.
        translator->moveToThread(app->thread());
        // Owned by the application from here on.
        translator->setParent(app);
        QCoreApplication::installTranslator(translator);
    });
}

} // namespace twscan
