/*
 * Keeps a process-wide table of control factories by ProgID and fills it from plugin libraries on
 * the first lookup made while the container is enabled. The lookup scans the plugin folders, and
 * each plugin's entry point is expected to call back into AfxRegisterControlFactory. One mutex
 * guards the table and both flags, and it is released while plugins load.
 */
#include <classlib/OrlControlContainer.h>

#include <classlib/CString.h>
#include <classlib/CWinApp.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

struct Container {
    std::mutex mutex;
    bool enabled = false;
    bool pluginsLoaded = false;
    std::map<std::u16string, OrlControlFactory> factories;
};

Container& container() {
    // Built on first use, so registration also works from static initialisers that run before this
    // file's own.
    static Container instance;
    return instance;
}

QString libraryFolder() {
    // The address of a function in this library leads dladdr to the file it was loaded from.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&AfxFindControlFactory), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QStringList pluginFolders() {
    QStringList folders = qEnvironmentVariable("ORL_CONTROL_PATH").split(u':', Qt::SkipEmptyParts);
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << libraryFolder();
    // One folder can come from several sources; its plugins need to be visited only once.
    folders.removeDuplicates();
    return folders;
}

// Each plugin registers its factories from its entry point; a library without one is let go.
void loadPlugins() {
    using RegisterFn = void (*)();
    for (const QString& folder : pluginFolders()) {
        for (const QFileInfo& file : QDir(folder).entryInfoList({"libOrl*Control.so"}, QDir::Files)) {
            QLibrary plugin(file.absoluteFilePath());
            // resolve loads the library first. QLibrary's destructor does not unload it, so the
            // registered factory pointers stay valid after this loop.
            auto entry = reinterpret_cast<RegisterFn>(plugin.resolve("OrlRegisterControls"));
            if (entry)
                entry();
            else
                plugin.unload();
        }
    }
}

} // namespace

void AfxEnableControlContainer() {
    std::lock_guard lock(container().mutex);
    container().enabled = true;
}

void AfxRegisterControlFactory(LPCWSTR lpszProgID, OrlControlFactory pfnFactory) {
    if (!lpszProgID || !pfnFactory)
        return;
    std::lock_guard lock(container().mutex);
    // A later registration under the same ProgID replaces the earlier one.
    container().factories[std::u16string(lpszProgID)] = pfnFactory;
}

OrlControlFactory AfxFindControlFactory(LPCWSTR lpszProgID) {
    Container& state = container();
    {
        std::lock_guard lock(state.mutex);
        // Returning before pluginsLoaded is set leaves the scan for a later call, once the
        // container is enabled.
        if (!state.enabled || !lpszProgID)
            return nullptr;
        if (state.pluginsLoaded) {
            auto found = state.factories.find(lpszProgID);
            return found != state.factories.end() ? found->second : nullptr;
        }
        // Set under the lock so that only one caller scans. The lock must end before loadPlugins,
        // because registration takes the same non-recursive mutex and would deadlock.
        state.pluginsLoaded = true;
    }
    loadPlugins();
    std::lock_guard lock(state.mutex);
    auto found = state.factories.find(lpszProgID);
    return found != state.factories.end() ? found->second : nullptr;
}
