/*
 * Tells the user once per path and run that a settings file was left unsaved, in a message box or,
 * without a QApplication, on stderr. The text is built on the calling thread, while the box is
 * created on the application's.
 */
#include "OrlProfileNotice.h"

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CString.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QTranslator>

#include <cstdio>
#include <mutex>
#include <set>

namespace orl {

namespace {

// English in the source; the Chinese of i18n/classlib_zh_CN.ts under a Chinese locale.
QString noticeText(const std::string& path) {
    const char* source = QT_TRANSLATE_NOOP(
        "OrlProfileNotice",
        "The settings were not saved: the settings file %1 cannot be read (no permission to "
        "read it, not a regular file, or larger than 1 MB). It was left as it is.");
    // Used for this one lookup and not installed, so the application's own translations are
    // unaffected.
    QTranslator chinese;
    QString text;
    if (QLocale::system().name().startsWith(QLatin1String("zh")) &&
        chinese.load(QStringLiteral(":/classlib/i18n/classlib_zh_CN.qm")))
        text = chinese.translate("OrlProfileNotice", source);
    // An empty result, from another locale or a failed load, falls back to English.
    return (text.isEmpty() ? QString::fromUtf8(source) : text).arg(QString::fromStdString(path));
}

void show(const QString& text) {
    QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    const LPCWSTR appName = AfxGetAppName();
    const QString caption = CString(appName ? appName : u"").ToQString();
    // Queued, so the caller, which may hold a lock, does not wait for the box. The lambda copies
    // both strings because it runs after this function returns.
    QMetaObject::invokeMethod(
        app,
        [text, caption] {
            auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        },
        Qt::QueuedConnection);
}

} // namespace

void tellProfileLeftUnread(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard lock(mutex);
        // The insert both tests and records the path under the lock, so of two threads reporting
        // one file a single one goes on.
        if (!told.insert(path).second)
            return;
    }
    show(noticeText(path));
}

} // namespace orl
